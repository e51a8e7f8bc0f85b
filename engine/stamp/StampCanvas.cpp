/*
 * Writes PDF content-stream operators for one page and collects the fonts, images and opacities
 * they name. For paths, SetStyle writes the graphics state and keeps a copy, the building calls
 * add segments, and PaintPath chooses the painting operator from that copy, so the calls must come
 * in this order. Text, rules and images set their own state between "q" and "Q", which leaves the
 * path style in force.
 */
#include "stamp/StampCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "stamp/StampFont.h"
#include "stamp/StampNumber.h"

namespace {

// How far the control points of a quarter-ellipse Bézier arc sit from its ends, as a
// fraction of the radius.
constexpr double kArcControl = 0.5522847498;

// A string operand: bytes outside printable ASCII, and the delimiters, escaped.
std::string StringOperand(std::string_view codes) {
  std::string out = "(";
  for (char c : codes) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte > 0x7E) {
      // Always three octal digits, so a digit that follows is not read as part of the escape: byte
      // 0xE9 gives \351. With the backslash and the terminator that fills the five chars.
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      out += octal;
    } else {
      out += c;
    }
  }
  return out + ")";
}

bool Visible(double opacity) {
  return opacity > 0.0;
}

}  // namespace

TkvStampCanvas::TkvStampCanvas(double unitToPoints, double shownHeight, TkvNameTaken taken)
    : FUnitToPoints(unitToPoints), FShownHeight(shownHeight), FTaken(std::move(taken)) {}

void TkvStampCanvas::Operator(std::initializer_list<double> operands, std::string_view op) {
  for (double operand : operands) FContent += StampNumber::Format(operand) + ' ';
  FContent += op;
  FContent += '\n';
}

std::string TkvStampCanvas::ColorOperands(const TkvStampColor& color) const {
  return StampNumber::Format(color.R) + ' ' + StampNumber::Format(color.G) + ' ' +
         StampNumber::Format(color.B);
}

std::string TkvStampCanvas::NewName(std::string_view category, std::string_view prefix) {
  // Counts up until a name is free both on this canvas and on the page: with OxF1 and OxF2 taken,
  // the first font becomes OxF3.
  for (int i = 1;; ++i) {
    std::string name = std::string(prefix) + std::to_string(i);
    bool ours = FFonts.count(name) || FOpacities.count(name);
    for (const TkvImageUse& use : FImages) ours = ours || use.Name == name;
    if (!ours && !(FTaken && FTaken(category, name))) return name;
  }
}

std::string TkvStampCanvas::FontName(const TkvStampFont& font) {
  for (const auto& [name, baseFont] : FFonts) {
    if (baseFont == font.BaseFont()) return name;
  }
  std::string name = NewName("Font", "OxF");
  FFonts[name] = font.BaseFont();
  return name;
}

void TkvStampCanvas::SetOpacity(double opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  for (const auto& [name, value] : FOpacities) {
    // Values are compared after clamping, so 1.5 and 1 share an entry. The operator is written
    // even for a known value, because another opacity may be in force.
    if (value == opacity) {
      FContent += '/' + name + " gs\n";
      return;
    }
  }
  std::string name = NewName("ExtGState", "OxGS");
  FOpacities[name] = opacity;
  FContent += '/' + name + " gs\n";
}

void TkvStampCanvas::SetStyle(const TkvStampStyle& style) {
  FStyle = style;
  SetOpacity(style.Opacity);
  if (style.PenColor) {
    FContent += ColorOperands(*style.PenColor) + " RG\n";
    // A negative width is written as 0. PaintPath then leaves the stroke out, as width 0 in PDF
    // means the thinnest line the device can draw.
    Operator({std::max(0.0, style.PenWidth)}, "w");
  }
  if (style.BrushColor) FContent += ColorOperands(*style.BrushColor) + " rg\n";
}

void TkvStampCanvas::MoveTo(double x, double y) {
  Operator({X(x), Y(y)}, "m");
}

void TkvStampCanvas::LineTo(double x, double y) {
  Operator({X(x), Y(y)}, "l");
}

void TkvStampCanvas::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  Operator({X(x1), Y(y1), X(x2), Y(y2), X(x3), Y(y3)}, "c");
}

void TkvStampCanvas::ClosePath() {
  FContent += "h\n";
}

void TkvStampCanvas::Rectangle(double x, double y, double width, double height) {
  // From the top-left corner down: the page space's height grows upwards.
  Operator({X(x), Y(y + height), width * FUnitToPoints, height * FUnitToPoints}, "re");
}

void TkvStampCanvas::Ellipse(double x, double y, double width, double height) {
  double rx = width / 2;
  double ry = height / 2;
  double cx = x + rx;
  double cy = y + ry;
  double kx = rx * kArcControl;
  double ky = ry * kArcControl;
  // Runs counter-clockwise as shown, from the right through top, left and bottom; y grows
  // downwards here, so cy - ry is the top. A 200 by 100 box at (0, 0) starts at (200, 50), and its
  // first arc ends at (100, 0) with kx about 55.2.
  MoveTo(cx + rx, cy);
  CurveTo(cx + rx, cy - ky, cx + kx, cy - ry, cx, cy - ry);
  CurveTo(cx - kx, cy - ry, cx - rx, cy - ky, cx - rx, cy);
  CurveTo(cx - rx, cy + ky, cx - kx, cy + ry, cx, cy + ry);
  CurveTo(cx + kx, cy + ry, cx + rx, cy + ky, cx + rx, cy);
  ClosePath();
}

void TkvStampCanvas::PaintPath() {
  bool stroke = FStyle.PenColor && FStyle.PenWidth > 0 && Visible(FStyle.Opacity);
  bool fill = FStyle.BrushColor && Visible(FStyle.Opacity);
  // "n" drops a path with nothing to paint; PDF needs a painting operator to end each path.
  FContent += stroke && fill ? "B\n" : stroke ? "S\n" : fill ? "f\n" : "n\n";
}

void TkvStampCanvas::ShowText(const TkvStampFont& font, double size, const TkvStampColor& color,
                              double x, double y, double angle, std::string_view codes,
                              double opacity) {
  if (codes.empty()) return;
  double radians = angle * std::numbers::pi / 180.0;
  double cosine = std::cos(radians);
  double sine = std::sin(radians);
  FContent += "q\n";
  SetOpacity(opacity);
  FContent += ColorOperands(color) + " rg\nBT\n/" + FontName(font) + ' ' +
              StampNumber::Format(size) + " Tf\n";
  // The turn applies in page space, where y grows upwards, so 90 degrees gives 0 1 -1 0 and the
  // text runs up.
  Operator({cosine, sine, -sine, cosine, X(x), Y(y)}, "Tm");
  FContent += StringOperand(codes) + " Tj\nET\nQ\n";
}

void TkvStampCanvas::TextRule(double x, double y, double length, double angle, double lineWidth,
                              const TkvStampColor& color, double opacity) {
  double radians = angle * std::numbers::pi / 180.0;
  FContent += "q\n";
  SetOpacity(opacity);
  FContent += ColorOperands(color) + " RG\n";
  Operator({lineWidth}, "w");
  Operator({X(x), Y(y)}, "m");
  // length is already in points, so it is added after the start is converted: from 72 points, 100
  // along angle 0 ends at 172.
  Operator({X(x) + length * std::cos(radians), Y(y) + length * std::sin(radians)}, "l");
  FContent += "S\nQ\n";
}

void TkvStampCanvas::DrawImage(const std::shared_ptr<const TkvJpegImage>& image, double x, double y,
                               double width, double height, double opacity) {
  std::string name;
  for (const TkvImageUse& use : FImages) {
    if (use.Image == image) name = use.Name;
  }
  if (name.empty()) {
    name = NewName("XObject", "OxIm");
    FImages.push_back({name, image});
  }
  FContent += "q\n";
  SetOpacity(opacity);
  // "Do" paints an image into the unit square, so the matrix scales it to the box and moves it to
  // the box's bottom-left corner. At 72 points per unit on a page 792 high, a 2 by 1 box at (1, 1)
  // gives 144 0 0 72 72 648.
  Operator({width * FUnitToPoints, 0, 0, height * FUnitToPoints, X(x), Y(y + height)}, "cm");
  FContent += '/' + name + " Do\nQ\n";
}
