#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TkvLayerBlend;
struct TkvShadingPaint;
struct TkvTilePaint;

// The font program glyphs were drawn from, shared by the glyphs of one font: what a printer
// needs to print them as text in that font rather than as shapes.
struct TkvGlyphFont {
  // Unique in the process: names the program for caches, wherever its copies go.
  uint64_t Id = 0;
  // The program's bytes, or the installed font file it was read from (face 0).
  std::vector<uint8_t> Program;
  std::string File;
};

// Where a glyph comes from in its font: the program, the glyph's index in it (as FreeType
// counts them) and the pixels per em its outline was made at.
struct TkvFontGlyph {
  std::shared_ptr<const TkvGlyphFont> Font;
  uint32_t Index = 0;
  int PixelSize = 0;
};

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
  // The image drawn with its pixel grid (0, 0)-(width, height) mapped by transform. image owns
  // its pixels (not a view of memory that may go away): a recording keeps it as it is.
  virtual void DrawImage(const QImage& image, const QTransform& transform, double opacity) = 0;
  // One glyph: its outline in glyph pixels, glyphId naming that outline for caching.
  virtual void FillGlyph(uint64_t glyphId, const QPainterPath& outline, const QTransform& transform,
                         const QColor& color) = 0;
  // A glyph whose font is known: filled as FillGlyph fills it, unless the canvas draws text
  // as text in its font (a printer).
  virtual void FillFontGlyph(uint64_t glyphId, const QPainterPath& outline,
                             const QTransform& transform, const QColor& color,
                             const TkvFontGlyph&) {
    FillGlyph(glyphId, outline, transform, color);
  }
  // Whether FillFontGlyph uses the font: a device need not find a glyph's font otherwise.
  virtual bool UsesGlyphFonts() const { return false; }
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
