#include "content/PDMadeAppearance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "document/PDBaseDoc.h"
#include "filters/PDFilterManager.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"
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
  if (kind == "Line")
    return Painted(annotation, Polyline(Numbers(annotation.Lookup("L")), false), false);
  if (kind == "PolyLine" || kind == "Polygon") {
    std::string path = Polyline(Numbers(annotation.Lookup("Vertices")), kind == "Polygon");
    return path.empty() ? std::string() : Painted(annotation, path, kind == "Polygon");
  }
  if (kind == "Ink") {
    std::string paths = InkPaths(annotation);
    return paths.empty() ? std::string() : Painted(annotation, paths, false);
  }
  if (kind == "Highlight" || kind == "Underline" || kind == "StrikeOut" || kind == "Squiggly") {
    return TextMarkup(annotation, kind);
  }
  return {};
}

std::unique_ptr<TkvPDStream> TkvPDMadeAppearance::Form(const TkvPDDictionary& annotation,
                                                       TkvPDBaseDoc* document) {
  std::string content = Content(annotation);
  std::vector<double> r = Numbers(annotation.Lookup("Rect"));
  if (content.empty() || r.size() < 4) return nullptr;
  auto dict = std::make_unique<TkvPDDictionary>(document);
  dict->Add("Type", std::make_unique<TkvPDName>("XObject"));
  dict->Add("Subtype", std::make_unique<TkvPDName>("Form"));
  auto bbox = std::make_unique<TkvPDArray>(document);
  for (double v :
       {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])}) {
    bbox->Add(std::make_unique<TkvPDReal>(v));
  }
  dict->Add("BBox", std::move(bbox));
  // Opacity and, for highlights, multiplying: what a marker pen does to the text under it.
  const double opacity = std::clamp(annotation.LookupNumber("CA", 1), 0.0, 1.0);
  const bool multiply = annotation.LookupName("Subtype") == "Highlight";
  if (opacity < 1 || multiply) {
    auto state = std::make_unique<TkvPDDictionary>(document);
    state->Add("CA", std::make_unique<TkvPDReal>(opacity));
    state->Add("ca", std::make_unique<TkvPDReal>(opacity));
    if (multiply) state->Add("BM", std::make_unique<TkvPDName>("Multiply"));
    auto states = std::make_unique<TkvPDDictionary>(document);
    states->Add("A", std::move(state));
    auto resources = std::make_unique<TkvPDDictionary>(document);
    resources->Add("ExtGState", std::move(states));
    dict->Add("Resources", std::move(resources));
    content = "/A gs\n" + content;
  }
  dict->Add("Length", std::make_unique<TkvPDInteger>(static_cast<int32_t>(content.size())));
  auto source = TkvRefPtr<TkvStream>::Adopt(
      new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(std::string_view(content))));
  return TkvPDFilterManager::CreateDecodedStream(std::move(dict), std::move(source));
}
