#pragma once

#include <QImage>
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

 private:
  // image averaged down to width by height. Pages often draw one image many times at one
  // size (a logo, a tiled background): the last one made is kept.
  const QImage& Shrunk(const QImage& image, int width, int height);

  QPainter& FPainter;
  QTransform FPageToTarget;
  bool FAntiAlias;
  qint64 FShrunkSource = 0;  // the cacheKey of the image FShrunk was made from
  QImage FShrunk;
};
