#include "platform/PainterCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/GlyphMaskCache.h"
#include "platform/ShadingPaint.h"
#include "platform/ShadingRaster.h"

namespace {

// Glyphs larger than this many pixels are filled as paths rather than cached.
constexpr double kMaxCachedGlyph = 256;
// Pixels of one band of a shading drawn at once.
constexpr int64_t kMaxBandPixels = int64_t{1} << 22;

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
    QImage smaller = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

void TkvPainterCanvas::FillGlyph(uint64_t glyphId, const QPainterPath& outline,
                                 const QTransform& transform, const QColor& color) {
  QTransform total = transform * FPageToTarget;
  bool upright = total.m12() == 0 && total.m21() == 0 && total.m11() > 0 && total.m22() > 0 &&
                 total.m13() == 0 && total.m23() == 0;
  QRectF box = outline.controlPointRect();
  bool small =
      box.width() * total.m11() < kMaxCachedGlyph && box.height() * total.m22() < kMaxCachedGlyph;
  if (!upright || !small || !std::isfinite(total.dx()) || !std::isfinite(total.dy())) {
    FillPath(outline, transform, color);
    return;
  }
  const TkvGlyphMaskCache::TMask& mask = TkvGlyphMaskCache::Instance().Mask(
      glyphId, outline, total.m11(), total.m22(), total.dx(), total.dy(), color.rgba(), FAntiAlias);
  FPainter.setTransform(QTransform());
  FPainter.drawImage(QPoint(static_cast<int>(std::floor(total.dx())) + mask.Left,
                            static_cast<int>(std::floor(total.dy())) + mask.Top),
                     mask.Coloured);
}

QRect TkvPainterCanvas::DrawableArea(const QPainterPath& path, const QTransform& toDevice) const {
  const QPaintDevice* device = FPainter.device();
  QRect area(0, 0, device ? device->width() : 0, device ? device->height() : 0);
  if (FPainter.hasClipping()) {
    QTransform current = FPainter.transform();
    area &= current.mapRect(FPainter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  if (!path.isEmpty()) {
    area &= toDevice.mapRect(path.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  return area;
}

void TkvPainterCanvas::FillWithImage(const QPainterPath& devicePath, const QImage& image,
                                     QPoint origin, double opacity) {
  FPainter.save();
  FPainter.setTransform(QTransform());
  FPainter.setOpacity(opacity * FPainter.opacity());
  if (devicePath.isEmpty()) {
    FPainter.drawImage(origin, image);
  } else {
    QBrush brush(image);
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    FPainter.fillPath(devicePath, brush);
  }
  FPainter.restore();
}

void TkvPainterCanvas::FillShading(const QPainterPath& path, const QTransform& transform,
                                   const std::shared_ptr<const TkvShadingPaint>& paint,
                                   const QTransform& paintTransform, double opacity) {
  if (!paint) return;
  QTransform toDevice = transform * FPageToTarget;
  QRect area = DrawableArea(path, toDevice);
  if (area.isEmpty()) return;
  QPainterPath devicePath = path.isEmpty() ? QPainterPath() : toDevice.map(path);
  // Large areas are drawn in bands, so that the pixels held at once stay bounded.
  int rows = std::max(1, static_cast<int>(kMaxBandPixels / std::max(area.width(), 1)));
  for (int top = area.top(); top <= area.bottom(); top += rows) {
    QRect band(area.left(), top, area.width(), std::min(rows, area.bottom() - top + 1));
    QImage image(band.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    TkvShadingRaster(
        *paint, paintTransform * FPageToTarget * QTransform::fromTranslate(-band.x(), -band.y()),
        image)
        .Draw();
    FPainter.save();
    if (band != area) {
      FPainter.setTransform(QTransform());
      FPainter.setClipRect(band, Qt::IntersectClip);
    }
    FillWithImage(devicePath, image, band.topLeft(), opacity);
    FPainter.restore();
  }
}
