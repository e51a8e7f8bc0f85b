#include "platform/GlyphMaskCache.h"

#include <QPainter>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Phases of a pixel a glyph origin is rounded to horizontally; vertically it is rounded
// to the pixel (text runs along rows, where a quarter pixel of drift would show).
constexpr int kPhases = 4;
constexpr int kVerticalPhases = 1;
// Scales are told apart to this fraction of a pixel per glyph unit.
constexpr double kScaleSteps = 4096;
// The masks kept take at most about this: a page of text at 150 dots per inch uses well
// under a megabyte of them.
constexpr size_t kMaxBytes = size_t{2} << 20;
// What a mask takes beside its pixels: the image's header and the table's node, allocated.
constexpr size_t kMaskOverhead = 256;
// Masks larger than this are not kept among a thread's recent ones, which so hold at most
// kRecentMasks times this.
constexpr qsizetype kMaxRecentMaskBytes = qsizetype{16} << 10;
// The side of each thread's canvas for rasterising: larger glyphs get an image of their own.
constexpr int kScratchSide = 256;

// A copy of path with data of its own. A path caches its converted form once filled, and an
// outline is kept for as long as its font, long after its masks are made: filling the outline
// itself would keep that form too.
QPainterPath Unshared(const QPainterPath& path) {
  QPainterPath copy = path;
  if (copy.elementCount() > 0) {
    // Any change detaches an implicitly shared path; this one moves nothing.
    QPainterPath::Element first = copy.elementAt(0);
    copy.setElementPositionAt(0, first.x, first.y);
  }
  return copy;
}

}  // namespace

TkvGlyphMaskCache::TRecent* TkvGlyphMaskCache::RecentMasks() {
  thread_local std::unique_ptr<TRecent[]> recent(new TRecent[kRecentMasks]);
  return recent.get();
}

QImage* TkvGlyphMaskCache::ScratchCanvas(int width, int height) {
  // Starting a painter on an image that was painted before reuses its paint engine; setting
  // one up for every glyph cost more than filling the glyph.
  thread_local QImage canvas(kScratchSide, kScratchSide, QImage::Format_ARGB32_Premultiplied);
  if (width > kScratchSide || height > kScratchSide || canvas.isNull()) return nullptr;
  return &canvas;
}

TkvGlyphMaskCache& TkvGlyphMaskCache::Instance() {
  static TkvGlyphMaskCache cache;
  return cache;
}

TkvGlyphMaskCache::TMask TkvGlyphMaskCache::Mask(uint64_t glyphId, const QPainterPath& outline,
                                                 double sx, double sy, double originX,
                                                 double originY, QRgb color, bool antiAlias) {
  int phaseX = static_cast<int>(std::floor((originX - std::floor(originX)) * kPhases));
  int phaseY = static_cast<int>(std::floor((originY - std::floor(originY)) * kVerticalPhases));
  TKey key{glyphId,
           static_cast<int32_t>(std::lround(sx * kScaleSteps)),
           static_cast<int32_t>(std::lround(sy * kScaleSteps)),
           static_cast<uint8_t>(phaseX),
           static_cast<uint8_t>(phaseY),
           color,
           antiAlias};
  // Each thread first looks among the masks it used last: a page draws the same few hundred
  // glyphs over and over, and this spares the lock and the walk through the large table.
  // A mask depends on its key alone, so an entry here never goes stale.
  TRecent& recent = RecentMasks()[THash()(key) % kRecentMasks];
  if (recent.Valid && recent.Key == key) return recent.Mask;
  TMask found;
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (auto it = FMasks.find(key); it != FMasks.end()) {
      found = it->second;
    } else if (auto older = FOlderMasks.find(key); older != FOlderMasks.end()) {
      found = older->second;
      Keep(key, found);  // still in use: it moves on with the younger masks
    }
  }
  if (found.Coloured.isNull()) found = Insert(key, outline, phaseX, phaseY);
  if (found.Coloured.sizeInBytes() <= kMaxRecentMaskBytes) recent = {key, found, true};
  return found;
}

TkvGlyphMaskCache::TMask TkvGlyphMaskCache::Insert(const TKey& key, const QPainterPath& outline,
                                                   int phaseX, int phaseY) {
  // Drawn at the scale the key holds, so that a mask depends on its key alone: which of two
  // nearly equal scales came first must not change a page.
  TMask mask = Rasterise(outline, key.ScaleX / kScaleSteps, key.ScaleY / kScaleSteps, phaseX,
                         phaseY, key.Color, key.AntiAlias);
  std::lock_guard<std::mutex> lock(FLock);
  Keep(key, mask);
  return mask;
}

void TkvGlyphMaskCache::Keep(const TKey& key, const TMask& mask) {
  // Another thread may have made the same mask meanwhile; either copy is the same picture.
  if (!FMasks.emplace(key, mask).second) return;
  FBytes += static_cast<size_t>(mask.Coloured.sizeInBytes()) + kMaskOverhead;
  // Two generations, each half the bound: when the younger is full the older goes, and masks
  // used since it was young have moved on. Masks in use stay; those of pages past go.
  if (FBytes > kMaxBytes / 2) {
    FOlderMasks = std::move(FMasks);
    FMasks = {};
    FBytes = 0;
  }
}

TkvGlyphMaskCache::TMask TkvGlyphMaskCache::Rasterise(const QPainterPath& outline, double sx,
                                                      double sy, int phaseX, int phaseY, QRgb color,
                                                      bool antiAlias) {
  // Scaled and moved only, so the outline's own bounds map onto the placed outline's.
  QTransform place(sx, 0, 0, sy, static_cast<double>(phaseX) / kPhases,
                   static_cast<double>(phaseY) / kVerticalPhases);
  QRectF box = place.mapRect(outline.boundingRect());
  TMask mask;
  mask.Left = static_cast<int>(std::floor(box.left())) - 1;
  mask.Top = static_cast<int>(std::floor(box.top())) - 1;
  int width = std::max(static_cast<int>(std::ceil(box.right())) - mask.Left + 1, 1);
  int height = std::max(static_cast<int>(std::ceil(box.bottom())) - mask.Top + 1, 1);
  QImage* canvas = ScratchCanvas(width, height);
  QImage own;
  if (!canvas) {
    own = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas = &own;
  }
  for (int y = 0; y < height; ++y) std::memset(canvas->scanLine(y), 0, size_t(width) * 4);
  QPainter painter(canvas);
  painter.setRenderHint(QPainter::Antialiasing, antiAlias);
  painter.setTransform(place * QTransform::fromTranslate(-mask.Left, -mask.Top));
  painter.fillPath(Unshared(outline), QColor::fromRgba(color));
  painter.end();
  // The copy kept has neither the canvas's paint engine nor its size.
  mask.Coloured = canvas->copy(0, 0, width, height);
  return mask;
}
