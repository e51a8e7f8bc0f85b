#pragma once

#include <QPainter>

#include "platform/PageCanvas.h"

// A canvas that draws at once with a painter. Page pixels are taken to the painter's
// device by pageToTarget. Upright glyphs are drawn from the glyph mask cache.
class TkvPainterCanvas : public TkvPageCanvas {
 public:
  TkvPainterCanvas(QPainter& painter, const QTransform& pageToTarget, bool antiAlias);

  void Save() override { FPainter.save(); }
  void Restore() override { FPainter.restore(); }
  void ClipPath(const QPainterPath& path, const QTransform& transform,
                Qt::ClipOperation operation) override;
  void FillPath(const QPainterPath& path, const QTransform& transform,
                const QColor& color) override;
  void StrokePath(const QPainterPath& path, const QTransform& transform, const QPen& pen) override;
  void DrawImage(const QImage& image, const QTransform& transform, double opacity) override;
  void FillGlyph(uint64_t glyphId, const QPainterPath& outline, const QTransform& transform,
                 const QColor& color) override;
  void FillShading(const QPainterPath& path, const QTransform& transform,
                   const std::shared_ptr<const TkvShadingPaint>& paint,
                   const QTransform& paintTransform, double opacity) override;

 private:
  // The device pixels that drawing may reach: the device, within the clip, within the
  // device box of path (unless path is empty).
  QRect DrawableArea(const QPainterPath& path, const QTransform& toDevice) const;
  // Fills path (in device pixels; empty: the whole clip) with image placed at origin.
  void FillWithImage(const QPainterPath& devicePath, const QImage& image, QPoint origin,
                     double opacity);

  QPainter& FPainter;
  QTransform FPageToTarget;
  bool FAntiAlias;
};
