#include "platform/PainterCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/GlyphMaskCache.h"

namespace {

// Glyphs larger than this many pixels are filled as paths rather than cached.
constexpr double kMaxCachedGlyph = 256;
// Glyph units to pixels; larger scales are filled as paths (only an empty glyph gets there).
constexpr double kMaxGlyphScale = 1 << 16;
// Where glyphs may be placed on a device of unknown size: well inside what an int holds.
constexpr double kMaxDevicePosition = 1 << 30;

}  // namespace

TkvPainterCanvas::TkvPainterCanvas(QPainter& painter, const QTransform& pageToTarget,
                                   bool antiAlias)
    : FPainter(painter), FPageToTarget(pageToTarget), FAntiAlias(antiAlias) {
  FPainter.setRenderHint(QPainter::Antialiasing, antiAlias);
  FPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void TkvPainterCanvas::ClipPath(const QPainterPath& path, const QTransform& transform,
                                Qt::ClipOperation operation) {
  FPainter.setTransform(transform * FPageToTarget);
  FPainter.setClipPath(path, operation);
}

void TkvPainterCanvas::FillPath(const QPainterPath& path, const QTransform& transform,
                                const QColor& color) {
  FPainter.setTransform(transform * FPageToTarget);
  FPainter.fillPath(path, color);
}

void TkvPainterCanvas::StrokePath(const QPainterPath& path, const QTransform& transform,
                                  const QPen& pen) {
  FPainter.setTransform(transform * FPageToTarget);
  FPainter.strokePath(path, pen);
}

void TkvPainterCanvas::DrawImage(const QImage& image, const QTransform& transform, double opacity) {
  QTransform total = transform * FPageToTarget;
  // Device pixels per image pixel along the image's rows and columns.
  double across = std::hypot(total.m11(), total.m12());
  double down = std::hypot(total.m21(), total.m22());
  FPainter.save();
  FPainter.setOpacity(opacity);
  if (across < 0.5 && down < 0.5 && image.width() > 1 && image.height() > 1) {
    // Shrunk a lot: averaged down first, so that no source pixel is skipped.
    int width = std::max(1, static_cast<int>(std::lround(image.width() * across)));
    int height = std::max(1, static_cast<int>(std::lround(image.height() * down)));
    const QImage& smaller = Shrunk(image, width, height);
    FPainter.setTransform(QTransform::fromScale(static_cast<double>(image.width()) / width,
                                                static_cast<double>(image.height()) / height) *
                          total);
    FPainter.drawImage(QPointF(0, 0), smaller);
  } else {
    FPainter.setTransform(total);
    FPainter.drawImage(QPointF(0, 0), image);
  }
  FPainter.restore();
}

const QImage& TkvPainterCanvas::Shrunk(const QImage& image, int width, int height) {
  if (FShrunkSource != image.cacheKey() || FShrunk.width() != width || FShrunk.height() != height) {
    FShrunk = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FShrunkSource = image.cacheKey();
  }
  return FShrunk;
}

void TkvPainterCanvas::FillGlyph(uint64_t glyphId, const QPainterPath& outline,
                                 const QTransform& transform, const QColor& color) {
  QTransform total = transform * FPageToTarget;
  bool upright = total.m12() == 0 && total.m21() == 0 && total.m11() > 0 && total.m22() > 0 &&
                 total.m13() == 0 && total.m23() == 0;
  QRectF box = outline.controlPointRect();
  // The scale bound keeps the mask key in range for glyphs with an empty outline.
  bool small = box.width() * total.m11() < kMaxCachedGlyph &&
               box.height() * total.m22() < kMaxCachedGlyph && total.m11() < kMaxGlyphScale &&
               total.m22() < kMaxGlyphScale;
  if (!upright || !small || !std::isfinite(total.dx()) || !std::isfinite(total.dy())) {
    FillPath(outline, transform, color);
    return;
  }
  // A glyph that lands outside the device is not drawn: its position in pixels could be
  // beyond what an int holds.
  QPaintDevice* device = FPainter.device();
  QRectF target = device && device->width() > 0 && device->height() > 0
                      ? QRectF(0, 0, device->width(), device->height())
                      : QRectF(-kMaxDevicePosition, -kMaxDevicePosition, 2 * kMaxDevicePosition,
                               2 * kMaxDevicePosition);
  if (!total.mapRect(box).adjusted(-1, -1, 1, 1).intersects(target)) return;
  TkvGlyphMaskCache::TMask mask = TkvGlyphMaskCache::Instance().Mask(
      glyphId, outline, total.m11(), total.m22(), total.dx(), total.dy(), color.rgba(), FAntiAlias);
  FPainter.setTransform(QTransform());
  FPainter.drawImage(QPoint(static_cast<int>(std::floor(total.dx())) + mask.Left,
                            static_cast<int>(std::floor(total.dy())) + mask.Top),
                     mask.Coloured);
}
