#include "content/PDMadeAppearance.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "document/PDBaseDoc.h"
#include "filters/PDFilterManager.h"
#include "fonts/BuiltInFont.h"
#include "fonts/PDEncoding.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

// Points and coordinates read from an annotation are bounded: a hostile list costs no
// more than this.
constexpr int kMaxNumbers = 1 << 16;
// A made appearance stops growing past this size (a page of ink is far less).
constexpr size_t kMaxContentBytes = size_t{1} << 20;
// Zigzags per squiggle at most.
constexpr int kMaxWaves = 4096;
// The control-point distance that makes four Bézier curves a circle.
constexpr double kKappa = 0.5522847498;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", std::isfinite(value) ? value : 0.0);
  return text;
}

std::vector<double> Numbers(const TkvPDBaseObject* value) {
  std::vector<double> numbers;
  if (!value || !value->IsArray()) return numbers;
  auto* array = static_cast<const TkvPDArray*>(value);
  for (int i = 0; i < array->Count() && static_cast<int>(numbers.size()) < kMaxNumbers; ++i) {
    TkvPDBaseObject* item = array->Get(i);
    if (item && item->IsInteger()) numbers.push_back(static_cast<TkvPDInteger*>(item)->Value());
    if (item && item->IsReal())
      numbers.push_back(static_cast<double>(static_cast<TkvPDReal*>(item)->Value()));
  }
  return numbers;
}

// "r g b RG" and the like for a colour array; empty for none (no colour, or a count that
// names no colour space: such a border or interior is not drawn).
std::string Colour(const TkvPDBaseObject* value, bool stroke) {
  std::vector<double> c = Numbers(value);
  std::string operands;
  for (double component : c) operands += Number(std::clamp(component, 0.0, 1.0)) + " ";
  switch (c.size()) {
    case 1:
      return operands + (stroke ? "G" : "g");
    case 3:
      return operands + (stroke ? "RG" : "rg");
    case 4:
      return operands + (stroke ? "K" : "k");
    default:
      return {};
  }
}

double BorderWidth(const TkvPDDictionary& annotation) {
  TkvPDBaseObject* style = annotation.Lookup("BS");
  if (style && style->IsDictionary()) {
    return std::clamp(static_cast<TkvPDDictionary*>(style)->LookupNumber("W", 1), 0.0, 1000.0);
  }
  std::vector<double> border = Numbers(annotation.Lookup("Border"));
  return border.size() >= 3 ? std::clamp(border[2], 0.0, 1000.0) : 1.0;
}

std::string Dash(const TkvPDDictionary& annotation) {
  TkvPDBaseObject* style = annotation.Lookup("BS");
  if (!style || !style->IsDictionary()) return {};
  auto* bs = static_cast<TkvPDDictionary*>(style);
  if (bs->LookupName("S") != "D") return {};
  std::vector<double> dash = Numbers(bs->Lookup("D"));
  if (dash.empty()) dash = {3};
  std::string text = "[";
  for (double d : dash) text += Number(std::max(d, 0.0)) + " ";
  return text + "] 0 d ";
}

struct Box {
  double Left, Bottom, Right, Top;
};

// The rectangle, corners ordered, moved in by half the border so the line stays inside.
bool InnerBox(const TkvPDDictionary& annotation, double inset, Box& box) {
  std::vector<double> r = Numbers(annotation.Lookup("Rect"));
  if (r.size() < 4) return false;
  box = {std::min(r[0], r[2]) + inset, std::min(r[1], r[3]) + inset, std::max(r[0], r[2]) - inset,
         std::max(r[1], r[3]) - inset};
  return box.Right > box.Left && box.Top > box.Bottom;
}

std::string Ellipse(const Box& b) {
  double cx = (b.Left + b.Right) / 2, cy = (b.Bottom + b.Top) / 2;
  double rx = (b.Right - b.Left) / 2, ry = (b.Top - b.Bottom) / 2;
  double kx = rx * kKappa, ky = ry * kKappa;
  auto point = [](double x, double y) { return Number(x) + " " + Number(y) + " "; };
  return point(cx + rx, cy) + "m " + point(cx + rx, cy + ky) + point(cx + kx, cy + ry) +
         point(cx, cy + ry) + "c " + point(cx - kx, cy + ry) + point(cx - rx, cy + ky) +
         point(cx - rx, cy) + "c " + point(cx - rx, cy - ky) + point(cx - kx, cy - ry) +
         point(cx, cy - ry) + "c " + point(cx + kx, cy - ry) + point(cx + rx, cy - ky) +
         point(cx + rx, cy) + "c h ";
}

// A path through the points of a flat list (x y x y ...); closed when asked.
std::string Polyline(const std::vector<double>& xy, bool closed) {
  if (xy.size() < 4) return {};
  std::string path = Number(xy[0]) + " " + Number(xy[1]) + " m ";
  for (size_t i = 2; i + 1 < xy.size(); i += 2)
    path += Number(xy[i]) + " " + Number(xy[i + 1]) + " l ";
  return closed ? path + "h " : path;
}

// Fill and stroke of a shape whose interior colour is /IC and border colour /C.
std::string Painted(const TkvPDDictionary& annotation, const std::string& path, bool filled) {
  std::string stroke = Colour(annotation.Lookup("C"), true);
  std::string fill = filled ? Colour(annotation.Lookup("IC"), false) : std::string();
  double width = BorderWidth(annotation);
  if (width <= 0) stroke.clear();
  if (stroke.empty() && fill.empty()) return {};
  std::string state = Number(width) + " w " + Dash(annotation);
  if (!stroke.empty()) state += stroke + " ";
  if (!fill.empty()) state += fill + " ";
  const char* paint = stroke.empty() ? "f" : fill.empty() ? "S" : "B";
  return state + path + paint + "\n";
}

// The mark a line ending style (/LE) names at point a, the line arriving from f: a path,
// and whether it is a shape to fill with the interior colour. Empty for /None and names
// not known.
std::string LineEnding(const std::string& style, double ax, double ay, double fx, double fy,
                       double width, bool& closed) {
  const double length = std::hypot(ax - fx, ay - fy);
  if (!(length > 0) || !std::isfinite(length)) return {};
  const double ux = (ax - fx) / length, uy = (ay - fy) / length, nx = -uy, ny = ux;
  const double size = std::max(9 * width, 6.0);
  auto at = [&](double along, double across) {
    return Number(ax + ux * along + nx * across) + " " + Number(ay + uy * along + ny * across) +
           " ";
  };
  closed = true;
  if (style == "OpenArrow" || style == "ClosedArrow") {
    closed = style == "ClosedArrow";
    return at(-size, size / 2) + "m " + at(0, 0) + "l " + at(-size, -size / 2) + "l " +
           (closed ? "h " : "");
  }
  if (style == "ROpenArrow" || style == "RClosedArrow") {
    closed = style == "RClosedArrow";
    return at(size, size / 2) + "m " + at(0, 0) + "l " + at(size, -size / 2) + "l " +
           (closed ? "h " : "");
  }
  const double half = size / 3;
  if (style == "Square") {
    return at(-half, -half) + "m " + at(half, -half) + "l " + at(half, half) + "l " +
           at(-half, half) + "l h ";
  }
  if (style == "Diamond") {
    return at(-half, 0) + "m " + at(0, -half) + "l " + at(half, 0) + "l " + at(0, half) + "l h ";
  }
  if (style == "Circle") {
    return Ellipse({ax - half, ay - half, ax + half, ay + half});
  }
  closed = false;
  if (style == "Butt") return at(0, -half) + "m " + at(0, half) + "l ";
  if (style == "Slash") return at(-half / 2, -half) + "m " + at(half / 2, half) + "l ";
  return {};
}

// A line through the points (x y ...) with the endings /LE names at its first and last
// point: open marks stroked with it, closed ones filled with the interior colour.
std::string LineWithEndings(const TkvPDDictionary& annotation, const std::vector<double>& xy) {
  std::string content = Painted(annotation, Polyline(xy, false), false);
  TkvPDBaseObject* endings = annotation.Lookup("LE");
  if (content.empty() || xy.size() < 4 || !endings || !endings->IsArray()) return content;
  auto* styles = static_cast<TkvPDArray*>(endings);
  const double width = BorderWidth(annotation);
  const size_t n = xy.size() & ~size_t{1};
  const double ends[2][4] = {{xy[0], xy[1], xy[2], xy[3]},
                             {xy[n - 2], xy[n - 1], xy[n - 4], xy[n - 3]}};
  for (int e = 0; e < 2 && e < styles->Count(); ++e) {
    TkvPDBaseObject* style = styles->Get(e);
    if (!style || !style->IsName()) continue;
    bool closed = false;
    std::string mark = LineEnding(static_cast<TkvPDName*>(style)->Value(), ends[e][0], ends[e][1],
                                  ends[e][2], ends[e][3], width, closed);
    if (!mark.empty()) content += Painted(annotation, mark, closed);
  }
  return content;
}

// The quadrilaterals of a text markup: (x1 y1 x2 y2 x3 y3 x4 y4) each, the first two
// points along the top of the text, the last two along its foot.
std::string TextMarkup(const TkvPDDictionary& annotation, const std::string& kind) {
  std::vector<double> q = Numbers(annotation.Lookup("QuadPoints"));
  const bool highlight = kind == "Highlight";
  std::string colour = Colour(annotation.Lookup("C"), !highlight);
  if (colour.empty() || q.size() < 8) return {};
  std::string content = colour + (highlight ? " " : " 1 J ");
  for (size_t i = 0; i + 7 < q.size() && content.size() < kMaxContentBytes; i += 8) {
    double x1 = q[i], y1 = q[i + 1], x2 = q[i + 2], y2 = q[i + 3];
    double x3 = q[i + 4], y3 = q[i + 5], x4 = q[i + 6], y4 = q[i + 7];
    double height = std::hypot(x1 - x3, y1 - y3);
    if (!std::isfinite(height)) continue;
    if (highlight) {
      content += Polyline({x1, y1, x2, y2, x4, y4, x3, y3}, true) + "f\n";
      continue;
    }
    double width = std::max(height / 14, 0.5);
    // Along the foot for underlines and squiggles, through the middle for strike-outs.
    double at = kind == "StrikeOut" ? 0.5 : 1.0 / 7;
    double ax = x3 + (x1 - x3) * at, ay = y3 + (y1 - y3) * at;
    double bx = x4 + (x2 - x4) * at, by = y4 + (y2 - y4) * at;
    content += Number(width) + " w ";
    if (kind != "Squiggly") {
      content += Polyline({ax, ay, bx, by}, false) + "S\n";
      continue;
    }
    double length = std::hypot(bx - ax, by - ay), step = std::max(height / 6, 1.0);
    if (!std::isfinite(length) || length <= 0) continue;
    double ux = (bx - ax) / length, uy = (by - ay) / length, nx = -uy * step / 2,
           ny = ux * step / 2;
    std::vector<double> wave;
    int steps = static_cast<int>(std::min(length / step, static_cast<double>(kMaxWaves)));
    for (int s = 0; s <= steps; ++s) {
      double side = s % 2 ? 1 : -1;
      wave.push_back(ax + ux * step * s + nx * side);
      wave.push_back(ay + uy * step * s + ny * side);
    }
    content += Polyline(wave, false) + "S\n";
  }
  return content;
}

std::string InkPaths(const TkvPDDictionary& annotation) {
  TkvPDBaseObject* inks = annotation.Lookup("InkList");
  if (!inks || !inks->IsArray()) return {};
  auto* list = static_cast<TkvPDArray*>(inks);
  std::string paths;
  for (int i = 0; i < list->Count() && paths.size() < kMaxContentBytes; ++i) {
    std::vector<double> xy = Numbers(list->Get(i));
    if (xy.size() == 2) xy.insert(xy.end(), {xy[0], xy[1]});  // a dot
    paths += Polyline(xy, false);
  }
  return paths.empty() ? std::string() : "1 J 1 j " + paths;
}

// A note's icon is the same size on every page: 20 points square, hanging from the top
// left corner of its rectangle.
bool IconBox(const TkvPDDictionary& annotation, Box& box) {
  std::vector<double> r = Numbers(annotation.Lookup("Rect"));
  if (r.size() < 4) return false;
  const double left = std::min(r[0], r[2]), top = std::max(r[1], r[3]);
  box = {left, top - 20, left + 20, top};
  return std::isfinite(left) && std::isfinite(top);
}

// The points a kind draws through, as x y pairs.
std::vector<double> Points(const TkvPDDictionary& annotation, const std::string& kind) {
  if (kind == "Line") return Numbers(annotation.Lookup("L"));
  if (kind == "PolyLine" || kind == "Polygon") return Numbers(annotation.Lookup("Vertices"));
  if (kind == "Highlight" || kind == "Underline" || kind == "StrikeOut" || kind == "Squiggly") {
    return Numbers(annotation.Lookup("QuadPoints"));
  }
  std::vector<double> points;
  TkvPDBaseObject* inks = kind == "Ink" ? annotation.Lookup("InkList") : nullptr;
  if (!inks || !inks->IsArray()) return points;
  auto* list = static_cast<TkvPDArray*>(inks);
  for (int i = 0; i < list->Count() && static_cast<int>(points.size()) < kMaxNumbers; ++i) {
    std::vector<double> stroke = Numbers(list->Get(i));
    points.insert(points.end(), stroke.begin(), stroke.end());
  }
  return points;
}

// A note's icon: a sheet in the note's colour (yellow without one)
// with three lines of writing.
std::string NoteIcon(const TkvPDDictionary& annotation) {
  Box box{};
  if (!IconBox(annotation, box)) return {};
  box = {box.Left + 0.5, box.Bottom + 0.5, box.Right - 0.5, box.Top - 0.5};
  std::string colour = Colour(annotation.Lookup("C"), false);
  if (colour.empty()) colour = "1 1 0 rg";
  const double w = box.Right - box.Left, h = box.Top - box.Bottom;
  std::string icon = colour + " 0 G 1 w " + Number(box.Left) + " " + Number(box.Bottom) + " " +
                     Number(w) + " " + Number(h) + " re B\n";
  for (double at : {0.3, 0.5, 0.7}) {
    double y = box.Bottom + h * at;
    icon += Number(box.Left + w * 0.2) + " " + Number(y) + " m " + Number(box.Right - w * 0.2) +
            " " + Number(y) + " l S\n";
  }
  return icon;
}

// The text as bytes of the Latin-1 half of WinAnsiEncoding; "?" for what it lacks.
std::string WinAnsiText(const TkvPDBaseObject* value) {
  if (!value || !value->IsString()) return {};
  std::string text;
  for (char16_t unit : static_cast<const TkvPDString*>(value)->WideTextValue()) {
    if (text.size() >= kMaxContentBytes / 4) break;
    bool latin = unit == '\n' || unit == '\r' || (unit >= 0x20 && unit < 0x7F) ||
                 (unit >= 0xA0 && unit <= 0xFF);
    text += latin ? static_cast<char>(unit) : '?';
  }
  return text;
}

// The font name, size and colour operator of a default appearance
// ("/Helv 12 Tf 0 0 1 rg").
void ReadDefaultAppearance(const std::string& da, std::string& font, double& size,
                           std::string& colour) {
  std::vector<std::string> tokens;
  for (size_t at = 0; at < da.size() && tokens.size() < 64;) {
    size_t end = da.find_first_of(" \t\r\n", at);
    if (end == std::string::npos) end = da.size();
    if (end > at) tokens.push_back(da.substr(at, end - at));
    at = end + 1;
  }
  auto number = [&](size_t i) { return std::strtod(tokens[i].c_str(), nullptr); };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& op = tokens[i];
    if (op == "Tf" && i >= 1) size = number(i - 1);
    if (op == "Tf" && i >= 2 && tokens[i - 2].size() > 1 && tokens[i - 2][0] == '/')
      font = tokens[i - 2].substr(1);
    size_t operands = op == "g" ? 1 : op == "rg" ? 3 : op == "k" ? 4 : 0;
    if (operands && i >= operands) {
      colour.clear();
      for (size_t k = i - operands; k < i; ++k)
        colour += Number(std::clamp(number(k), 0.0, 1.0)) + " ";
      colour += op;
    }
  }
}

// The Latin standard fonts, by their full names and by the short resource names form
// writers give them in default appearances.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kStandardFonts{{
    {"Helv", "Helvetica"},
    {"HeBo", "Helvetica-Bold"},
    {"HeOb", "Helvetica-Oblique"},
    {"HeBO", "Helvetica-BoldOblique"},
    {"TiRo", "Times-Roman"},
    {"TiBo", "Times-Bold"},
    {"TiIt", "Times-Italic"},
    {"TiBI", "Times-BoldItalic"},
    {"Cour", "Courier"},
    {"CoBo", "Courier-Bold"},
    {"CoOb", "Courier-Oblique"},
    {"CoBO", "Courier-BoldOblique"},
}};

// The standard font a default appearance names; Helvetica for any other name, whose font
// would have to come from the form's resources.
std::string_view StandardFontNamed(std::string_view font) {
  for (const auto& [shortName, fullName] : kStandardFonts) {
    if (font == shortName || font == fullName) return fullName;
  }
  return kStandardFonts[0].second;
}

std::string_view FreeTextFont(const TkvPDDictionary& annotation) {
  std::string font, colour;
  double size = 0;
  TkvPDBaseObject* da = annotation.Lookup("DA");
  if (da && da->IsString())
    ReadDefaultAppearance(static_cast<TkvPDString*>(da)->TextValue(), font, size, colour);
  return StandardFontNamed(font);
}

std::string Escaped(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Lines of text broken at spaces to fit width in font at size.
std::vector<std::string> Wrapped(const std::string& text, double width, double size,
                                 std::string_view font) {
  // A view of the compiled-in metrics tables: cheap to make once per text.
  const std::unique_ptr<TkvBuiltInFont> metrics = TkvBuiltInFont::CreateBuiltInFont(font);
  auto advance = [&](unsigned char c) {
    double w = metrics ? metrics->GetGlyphWidth(PDEncoding::WinAnsiEncoding[c]) : 500;
    return (w < 0 ? 500 : w) * size / 1000;
  };
  std::vector<std::string> lines;
  std::string line, paragraph;
  auto flush = [&]() {
    lines.push_back(line);
    line.clear();
  };
  for (size_t at = 0; at <= text.size(); ++at) {
    const bool end = at == text.size() || text[at] == '\n' || text[at] == '\r';
    if (!end) {
      paragraph += text[at];
      continue;
    }
    if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n') ++at;
    double used = 0;
    size_t word = 0;
    while (word < paragraph.size()) {
      size_t next = paragraph.find(' ', word);
      if (next == std::string::npos) next = paragraph.size();
      std::string piece = paragraph.substr(word, next - word);
      double pieceWidth = 0;
      for (unsigned char c : piece) pieceWidth += advance(c);
      double space = line.empty() ? 0 : advance(' ');
      if (!line.empty() && used + space + pieceWidth > width) {
        flush();
        used = 0;
        space = 0;
      }
      if (!line.empty()) line += ' ';
      line += piece;
      used += space + pieceWidth;
      word = next + 1;
    }
    flush();
    paragraph.clear();
  }
  return lines;
}

// The text of a free-text annotation in the font, size and colour of its default appearance
// (a standard font: see StandardFontNamed), from the top left of its rectangle, broken to its
// width.
std::string FreeText(const TkvPDDictionary& annotation) {
  Box box{};
  std::string text = WinAnsiText(annotation.Lookup("Contents"));
  if (text.empty() || !InnerBox(annotation, 2, box)) return {};
  double size = 12;
  std::string font, colour = "0 g";
  TkvPDBaseObject* da = annotation.Lookup("DA");
  if (da && da->IsString())
    ReadDefaultAppearance(static_cast<TkvPDString*>(da)->TextValue(), font, size, colour);
  if (!(size > 0 && size < 1000)) size = 12;  // 0 asks for a size that fits: the usual one
  // The border in the text's colour, as wide as the border style says (1 by default).
  std::string content;
  if (double width = BorderWidth(annotation); width > 0) {
    std::string stroke = colour;
    stroke.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(stroke.back())));
    if (stroke.size() >= 2 && stroke[stroke.size() - 2] == 'r') stroke[stroke.size() - 2] = 'R';
    content = stroke + " " + Number(width) + " w " + Number(box.Left - 1.5) + " " +
              Number(box.Bottom - 1.5) + " " + Number(box.Right - box.Left + 3) + " " +
              Number(box.Top - box.Bottom + 3) + " re S\n";
  }
  content += "BT /F " + Number(size) + " Tf " + colour + " " + Number(size * 1.15) + " TL " +
             Number(box.Left) + " " + Number(box.Top - size * 0.718) + " Td\n";
  for (const std::string& line :
       Wrapped(text, box.Right - box.Left, size, StandardFontNamed(font))) {
    content.append(1, '(').append(Escaped(line)).append(") Tj T*\n");
  }
  return content + "ET\n";
}

}  // namespace

std::string TkvPDMadeAppearance::Content(const TkvPDDictionary& annotation) {
  const std::string kind = annotation.LookupName("Subtype");
  const double inset = BorderWidth(annotation) / 2;
  Box box{};
  if (kind == "Square" && InnerBox(annotation, inset, box)) {
    return Painted(annotation,
                   Number(box.Left) + " " + Number(box.Bottom) + " " +
                       Number(box.Right - box.Left) + " " + Number(box.Top - box.Bottom) + " re ",
                   true);
  }
  if (kind == "Circle" && InnerBox(annotation, inset, box)) {
    return Painted(annotation, Ellipse(box), true);
  }
  if (kind == "Line") return LineWithEndings(annotation, Numbers(annotation.Lookup("L")));
  if (kind == "PolyLine" || kind == "Polygon") {
    std::vector<double> xy = Numbers(annotation.Lookup("Vertices"));
    if (kind == "PolyLine") return LineWithEndings(annotation, xy);
    std::string path = Polyline(xy, true);
    return path.empty() ? std::string() : Painted(annotation, path, true);
  }
  if (kind == "Ink") {
    std::string paths = InkPaths(annotation);
    return paths.empty() ? std::string() : Painted(annotation, paths, false);
  }
  if (kind == "Highlight" || kind == "Underline" || kind == "StrikeOut" || kind == "Squiggly") {
    return TextMarkup(annotation, kind);
  }
  if (kind == "Text") return NoteIcon(annotation);
  if (kind == "FreeText") return FreeText(annotation);
  return {};
}

std::optional<std::array<double, 4>> TkvPDMadeAppearance::Bounds(
    const TkvPDDictionary& annotation) {
  const std::string kind = annotation.LookupName("Subtype");
  Box box{};
  if (kind == "Text") {
    if (!IconBox(annotation, box)) return std::nullopt;
    return std::array<double, 4>{box.Left, box.Bottom, box.Right, box.Top};
  }
  std::vector<double> xy = Numbers(annotation.Lookup("Rect"));
  if (xy.size() > 4) xy.resize(4);
  if (xy.size() < 4) xy.clear();
  std::vector<double> points = Points(annotation, kind);
  xy.insert(xy.end(), points.begin(), points.end());
  // Line endings reach past the points they end at by up to their size.
  const double width = BorderWidth(annotation);
  const double margin = width + 1 + (annotation.Lookup("LE") ? std::max(9 * width, 6.0) : 0);
  double left = HUGE_VAL, bottom = HUGE_VAL, right = -HUGE_VAL, top = -HUGE_VAL;
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    if (!std::isfinite(xy[i]) || !std::isfinite(xy[i + 1])) continue;
    left = std::min(left, xy[i] - margin);
    right = std::max(right, xy[i] + margin);
    bottom = std::min(bottom, xy[i + 1] - margin);
    top = std::max(top, xy[i + 1] + margin);
  }
  if (!(left < right && bottom < top)) return std::nullopt;
  return std::array<double, 4>{left, bottom, right, top};
}

std::unique_ptr<TkvPDStream> TkvPDMadeAppearance::Form(const TkvPDDictionary& annotation,
                                                       TkvPDBaseDoc* document) {
  std::string content = Content(annotation);
  std::optional<std::array<double, 4>> bounds = Bounds(annotation);
  if (content.empty() || !bounds) return nullptr;
  auto dict = std::make_unique<TkvPDDictionary>(document);
  dict->Add("Type", std::make_unique<TkvPDName>("XObject"));
  dict->Add("Subtype", std::make_unique<TkvPDName>("Form"));
  auto bbox = std::make_unique<TkvPDArray>(document);
  for (double v : *bounds) bbox->Add(std::make_unique<TkvPDReal>(v));
  dict->Add("BBox", std::move(bbox));
  // Opacity and, for highlights, multiplying: what a marker pen does to the text under it.
  const double opacity = std::clamp(annotation.LookupNumber("CA", 1), 0.0, 1.0);
  const bool multiply = annotation.LookupName("Subtype") == "Highlight";
  auto resources = std::make_unique<TkvPDDictionary>(document);
  if (annotation.LookupName("Subtype") == "FreeText") {
    auto font = std::make_unique<TkvPDDictionary>(document);
    font->Add("Type", std::make_unique<TkvPDName>("Font"));
    font->Add("Subtype", std::make_unique<TkvPDName>("Type1"));
    font->Add("BaseFont", std::make_unique<TkvPDName>(std::string(FreeTextFont(annotation))));
    font->Add("Encoding", std::make_unique<TkvPDName>("WinAnsiEncoding"));
    auto fonts = std::make_unique<TkvPDDictionary>(document);
    fonts->Add("F", std::move(font));
    resources->Add("Font", std::move(fonts));
  }
  if (opacity < 1 || multiply) {
    auto state = std::make_unique<TkvPDDictionary>(document);
    state->Add("CA", std::make_unique<TkvPDReal>(opacity));
    state->Add("ca", std::make_unique<TkvPDReal>(opacity));
    if (multiply) state->Add("BM", std::make_unique<TkvPDName>("Multiply"));
    auto states = std::make_unique<TkvPDDictionary>(document);
    states->Add("A", std::move(state));
    resources->Add("ExtGState", std::move(states));
    content = "/A gs\n" + content;
  }
  dict->Add("Resources", std::move(resources));
  dict->Add("Length", std::make_unique<TkvPDInteger>(static_cast<int32_t>(content.size())));
  auto source = TkvRefPtr<TkvStream>::Adopt(
      new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(std::string_view(content))));
  return TkvPDFilterManager::CreateDecodedStream(std::move(dict), std::move(source));
}
