#include "platform/GlyphMaskCache.h"

#include <QPainter>

#include <cmath>

namespace {

// Phases of a pixel a glyph origin is rounded to horizontally; vertically it is rounded
// to the pixel (text runs along rows, where a quarter pixel of drift would show).
constexpr int kPhases = 4;
constexpr int kVerticalPhases = 1;
// The cache starts over when its images hold more than this.
constexpr size_t kMaxBytes = size_t{16} << 20;

}  // namespace

TkvGlyphMaskCache& TkvGlyphMaskCache::Instance() {
  thread_local TkvGlyphMaskCache cache;
  return cache;
}

const TkvGlyphMaskCache::TMask& TkvGlyphMaskCache::Mask(uint64_t glyphId,
                                                        const QPainterPath& outline, double sx,
                                                        double sy, double originX, double originY,
                                                        QRgb color, bool antiAlias) {
  int phaseX = static_cast<int>(std::floor((originX - std::floor(originX)) * kPhases));
  int phaseY = static_cast<int>(std::floor((originY - std::floor(originY)) * kVerticalPhases));
  TKey key{glyphId,
           static_cast<int32_t>(std::lround(sx * 4096)),
           static_cast<int32_t>(std::lround(sy * 4096)),
           static_cast<uint8_t>(phaseX),
           static_cast<uint8_t>(phaseY),
           color,
           antiAlias};
  auto it = FMasks.find(key);
  if (it != FMasks.end()) return it->second;
  if (FBytes > kMaxBytes) {
    FMasks.clear();
    FBytes = 0;
  }

  QTransform place(sx, 0, 0, sy, static_cast<double>(phaseX) / kPhases,
                   static_cast<double>(phaseY) / kVerticalPhases);
  QRectF box = place.map(outline).boundingRect();
  TMask& mask = FMasks[key];
  mask.Left = static_cast<int>(std::floor(box.left())) - 1;
  mask.Top = static_cast<int>(std::floor(box.top())) - 1;
  int width = static_cast<int>(std::ceil(box.right())) - mask.Left + 1;
  int height = static_cast<int>(std::ceil(box.bottom())) - mask.Top + 1;
  mask.Coloured =
      QImage(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  mask.Coloured.fill(Qt::transparent);
  QPainter painter(&mask.Coloured);
  painter.setRenderHint(QPainter::Antialiasing, antiAlias);
  painter.setTransform(place * QTransform::fromTranslate(-mask.Left, -mask.Top));
  painter.fillPath(outline, QColor::fromRgba(color));
  painter.end();
  // A painted image keeps its paint engine; the copy kept here does not.
  mask.Coloured = mask.Coloured.copy();
  FBytes += mask.Coloured.sizeInBytes() + sizeof(TMask);
  return mask;
}
