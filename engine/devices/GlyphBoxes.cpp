#include "devices/GlyphBoxes.h"

#include <algorithm>
#include <span>

namespace {

// Boxes kept per font before the memo starts over.
constexpr size_t kMaxBoxes = 8192;

// The control box of an outline: the bounds of every point, control points included.
TkvGlyphBoxes::TBox BoundsOf(const TkvPointsList& points) {
  TkvGlyphBoxes::TBox box;
  ForEachOutlinePoint(points, [&box](double x, double y) {
    if (box.Empty) {
      box = {x, y, x, y, false};
      return;
    }
    box.Left = std::min(box.Left, x);
    box.Right = std::max(box.Right, x);
    box.Top = std::min(box.Top, y);
    box.Bottom = std::max(box.Bottom, y);
  });
  return box;
}

}  // namespace

void ForEachOutlinePoint(const TkvPointsList& points,
                         const std::function<void(double x, double y)>& visit) {
  std::span<const double> v = points.Values();
  for (size_t i = 0; i < v.size();) {
    size_t count = static_cast<size_t>(TkvPointsList::PointCount(v[i]));
    if (count == 0 || i + 1 + 2 * count > v.size()) return;
    for (size_t k = 0; k < count; ++k) visit(v[i + 1 + 2 * k], v[i + 2 + 2 * k]);
    i += 1 + 2 * count;
  }
}

struct TkvGlyphBoxes::TFont {
  explicit TFont(TkvPDFont& font) : Source(font) {}

  TkvGlyphOutlineSource Source;
  std::unordered_map<TkvGlyphRequest, TBox, TkvGlyphRequestHash> Boxes;
};

TkvGlyphBoxes::TkvGlyphBoxes() = default;

TkvGlyphBoxes::~TkvGlyphBoxes() = default;

TkvGlyphBoxes::TFont& TkvGlyphBoxes::FontOf(TkvPDFont& font) {
  std::unique_ptr<TFont>& entry = FFonts[FontCacheKey(font)];
  if (!entry) entry = std::make_unique<TFont>(font);
  return *entry;
}

std::optional<TkvGlyphBoxes::TBox> TkvGlyphBoxes::Box(TkvPDFont& font, uint16_t code,
                                                      const std::string& glyphName) {
  TFont& entry = FontOf(font);
  if (!entry.Source.HasFace()) return std::nullopt;
  TkvGlyphRequest request{code, glyphName, TkvGlyphOutlineSource::kMinPixelSize};
  if (auto found = entry.Boxes.find(request); found != entry.Boxes.end()) return found->second;
  if (entry.Boxes.size() >= kMaxBoxes) entry.Boxes.clear();
  TBox& box = entry.Boxes[request];
  entry.Source.Outline(code, glyphName, request.PixelSize,
                       [&box](const TkvPointsList& points, bool) { box = BoundsOf(points); });
  return box;
}

bool TkvGlyphBoxes::Outline(TkvPDFont& font, uint16_t code, const std::string& glyphName,
                            const TkvOutlineReceiver& receive) {
  return FontOf(font).Source.Outline(code, glyphName, TkvGlyphOutlineSource::kMinPixelSize,
                                     receive);
}

void TkvGlyphBoxes::Clear() {
  FFonts.clear();
}
