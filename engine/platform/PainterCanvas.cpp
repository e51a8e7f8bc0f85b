#include "platform/PainterCanvas.h"

#include <cmath>

#include "platform/GlyphMaskCache.h"

namespace {

// Glyphs larger than this many pixels are filled as paths rather than cached.
constexpr double kMaxCachedGlyph = 256;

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
  FPainter.save();
  FPainter.setTransform(transform * FPageToTarget);
  FPainter.setOpacity(opacity);
  FPainter.drawImage(QPointF(0, 0), image);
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
