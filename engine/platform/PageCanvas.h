#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <cstdint>
#include <memory>

struct TkvLayerBlend;
struct TkvShadingPaint;
struct TkvTilePaint;

// What the raster device draws a page on: paths, clips, images and glyphs, each with the
// transform that takes it to the page's pixels (origin top left, y down). A painter canvas
// draws at once; a page recording keeps the calls to draw them later.
class TkvPageCanvas {
 public:
  virtual ~TkvPageCanvas() = default;

  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void ClipPath(const QPainterPath& path, const QTransform& transform,
                        Qt::ClipOperation operation) = 0;
  virtual void FillPath(const QPainterPath& path, const QTransform& transform,
                        const QColor& color) = 0;
  virtual void StrokePath(const QPainterPath& path, const QTransform& transform,
                          const QPen& pen) = 0;
  // The image drawn with its pixel grid (0, 0)-(width, height) mapped by transform.
  virtual void DrawImage(const QImage& image, const QTransform& transform, double opacity) = 0;
  // One glyph: its outline in glyph pixels, glyphId naming that outline for caching.
  virtual void FillGlyph(uint64_t glyphId, const QPainterPath& outline, const QTransform& transform,
                         const QColor& color) = 0;
  // Fills path with a smooth shading, rasterised at the resolution it is drawn at;
  // paintTransform takes the shading's space to the page's pixels. An empty path fills
  // the whole clip.
  virtual void FillShading(const QPainterPath& path, const QTransform& transform,
                           const std::shared_ptr<const TkvShadingPaint>& paint,
                           const QTransform& paintTransform, double opacity) = 0;
  // Fills path with a tiling pattern: copies of its cell over pattern space, which
  // patternToPixels takes to the page's pixels. A valid stencil colour paints where the
  // cell paints, in that colour (an uncoloured pattern).
  virtual void FillTiling(const QPainterPath& path, const QTransform& transform,
                          const std::shared_ptr<const TkvTilePaint>& tile,
                          const QTransform& patternToPixels, const QColor& stencil,
                          double opacity) = 0;
  // Starts a transparent layer over bounds (page pixels; an empty rectangle: the whole
  // clip) that keeps the current clip; what is drawn goes into it until EndLayer puts it
  // down through blend. In a knockout layer each drawing replaces what lies below it in
  // the layer.
  virtual void BeginLayer(const QRectF& bounds, bool knockout) = 0;
  virtual void EndLayer(const TkvLayerBlend& blend) = 0;
};
