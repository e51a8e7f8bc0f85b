#pragma once

#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "platform/PageCanvas.h"

class TkvGlyphRunFonts;
class TkvTileRaster;
struct TkvSoftMaskPaint;

// A canvas that draws at once with a painter. Page pixels are taken to the painter's
// device by pageToTarget. Upright glyphs are drawn from the glyph mask cache.
class TkvPainterCanvas : public TkvPageCanvas {
 public:
  // Canvases drawing a pattern's cell or a soft mask inside others, and layers inside
  // layers, nested deeper than these are not drawn separately: the cell or mask is left
  // out, the layer drawn straight.
  static constexpr int kMaxNesting = 8;
  static constexpr int kMaxLayers = 16;

  // nesting counts the canvases this one draws inside (for a cell or a mask).
  TkvPainterCanvas(QPainter& painter, const QTransform& pageToTarget, bool antiAlias,
                   int nesting = 0);

  ~TkvPainterCanvas() override;

  // On a device that is not pixels (a printer), glyphs whose font is known are drawn as text
  // in fonts from fonts, which must outlive the painting; without, every glyph is a shape.
  void SetGlyphRunFonts(TkvGlyphRunFonts* fonts) { FGlyphRunFonts = fonts; }
  // Draws the glyphs gathered for a run of text: before the painter is used elsewhere.
  void FlushGlyphRun();

  void Save() override {
    FlushGlyphRun();
    FPainter->save();
  }
  void Restore() override {
    FlushGlyphRun();
    FPainter->restore();
  }
  void ClipPath(const QPainterPath& path, const QTransform& transform,
                Qt::ClipOperation operation) override;
  void FillPath(const QPainterPath& path, const QTransform& transform,
                const QColor& color) override;
  void StrokePath(const QPainterPath& path, const QTransform& transform, const QPen& pen) override;
  void DrawImage(const QImage& image, const QTransform& transform, double opacity) override;
  void FillGlyph(uint64_t glyphId, const QPainterPath& outline, const QTransform& transform,
                 const QColor& color) override;
  void FillFontGlyph(uint64_t glyphId, const QPainterPath& outline, const QTransform& transform,
                     const QColor& color, const TkvFontGlyph& glyph) override;
  bool UsesGlyphFonts() const override;
  void FillShading(const QPainterPath& path, const QTransform& transform,
                   const std::shared_ptr<const TkvShadingPaint>& paint,
                   const QTransform& paintTransform, double opacity) override;
  void FillTiling(const QPainterPath& path, const QTransform& transform,
                  const std::shared_ptr<const TkvTilePaint>& tile,
                  const QTransform& patternToPixels, const QColor& stencil,
                  double opacity) override;
  void BeginLayer(const QRectF& bounds, bool knockout) override;
  void EndLayer(const TkvLayerBlend& blend) override;

 private:
  // image averaged down to width by height. Pages often draw one image many times at one
  // size (a logo, a tiled background): the last one made is kept.
  const QImage& Shrunk(const QImage& image, int width, int height);

  // Glyphs of one font and colour, at one size and slant, gathered to be drawn as one run:
  // positions in the glyph space of the first, whose transform places the run.
  struct TGlyphRun {
    TGlyphRun(const QRawFont& font, const QColor& color, const QTransform& origin);
    // Whether a glyph placed by total can join the run.
    bool Takes(const QRawFont& font, const QColor& color, const QTransform& total) const;
    void Add(uint32_t index, const QTransform& total);

    QRawFont Font;
    QColor Color;
    QTransform Origin;
    bool Invertible = false;
    QTransform ToGlyphs;
    QList<quint32> Indexes;
    QList<QPointF> Positions;
  };
  static constexpr qsizetype kMaxRunGlyphs = 4096;

  // A layer being drawn: its pixels over a rectangle of the surface below, and the
  // painter and placement that drawing went to before it.
  struct TLayer {
    QImage Image;
    std::unique_ptr<QPainter> Painter;
    QPoint Origin;
    QPainter* Below;
    QTransform BelowPageToTarget;
    bool Knockout;
  };
  // A soft mask drawn for one placement on the device: coverage over Area, Outside
  // elsewhere.
  struct TMaskImage {
    QRect Area;
    QImage Coverage;
    int Outside = 0;
  };
  using TMaskKey = std::tuple<const TkvSoftMaskPaint*, qreal, qreal, qreal, qreal, qreal, qreal>;

  // Where a tiling pattern's period was rasterised: for which tile, at which size, in
  // which stencil colour.
  using TTileKey = std::tuple<const TkvTilePaint*, int, int, QRgb>;
  static constexpr int64_t kMaxCachedTilePixels = int64_t{1} << 25;

  // The device pixels that drawing may reach: the device, within the clip, within the
  // device box of path (unless path is empty).
  QRect DrawableArea(const QPainterPath& path, const QTransform& toDevice) const;
  // Fills path (in device pixels; empty: the whole clip) with image, repeated where the
  // path reaches beyond it, placed by imageToDevice.
  void FillWithImage(const QPainterPath& devicePath, const QImage& image,
                     const QTransform& imageToDevice, double opacity);
  // Draws area in bands of bounded size: draw fills each band's image (transparent at
  // first, its top left at the band's origin), which then fills devicePath.
  void FillInBands(const QPainterPath& devicePath, const QRect& area,
                   const std::function<void(QImage&, QPoint)>& draw, const QColor& stencil,
                   double opacity);
  // The period of a tiling pattern drawn for this device, kept for later fills at the
  // same size; imageToDevice places it for this fill of area.
  const QImage& TileImage(const TkvTileRaster& raster,
                          const std::shared_ptr<const TkvTilePaint>& tile, const QColor& stencil,
                          const QRect& area, QTransform& imageToDevice);

  // The coverage of mask over area (device pixels of the current surface), 8-bit.
  QImage MaskCoverage(const std::shared_ptr<const TkvSoftMaskPaint>& mask, const QRect& area);
  // The mask drawn over the device of the first painter.
  const TMaskImage& MaskImage(const std::shared_ptr<const TkvSoftMaskPaint>& mask);

  // The painter of the surface drawn on (the caller's, or the innermost layer's) and the
  // transform from page pixels to that surface's device.
  QPainter* FPainter;
  QTransform FPageToTarget;
  bool FAntiAlias;
  int FNesting;
  TkvGlyphRunFonts* FGlyphRunFonts = nullptr;
  std::unique_ptr<TGlyphRun> FGlyphRun;
  std::vector<std::unique_ptr<TLayer>> FLayers;
  // Layers begun beyond kMaxLayers, drawn straight on the innermost one.
  int FFlatLayers = 0;
  // Where the current surface's top left lies on the device of the first painter.
  QPoint FSurfaceOffset;
  std::map<TMaskKey, TMaskImage> FMaskImages;
  std::vector<std::shared_ptr<const TkvSoftMaskPaint>> FMaskOwners;
  std::map<TTileKey, QImage> FTileImages;
  std::vector<std::shared_ptr<const TkvTilePaint>> FTileOwners;
  int64_t FTilePixels = 0;
  qint64 FShrunkSource = 0;  // the cacheKey of the image FShrunk was made from
  QImage FShrunk;
};
