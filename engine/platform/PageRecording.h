#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/LayerBlend.h"
#include "platform/PageCanvas.h"
#include "platform/ShadingPaint.h"
#include "platform/TilePaint.h"

// A page drawn once and kept as a replayable vector recording: the canvas calls in
// order, glyph outlines and images kept once each (an image drawn again is the same
// QImage), the images of a page at most kMaxImageBytes together. It is held as bytes between the
// device that records it and the viewer or printer that replays it, stretched and rotated.
class TkvPageRecording : public TkvPageCanvas {
 public:
  static constexpr qsizetype kMaxImageBytes = qsizetype{256} << 20;

  // The page's size in pixels.
  TkvPageRecording(double width, double height) : FWidth(width), FHeight(height) {}
  TkvPageRecording() = default;

  void Save() override;
  void Restore() override;
  void ClipPath(const QPainterPath& path, const QTransform& transform,
                Qt::ClipOperation operation) override;
  void FillPath(const QPainterPath& path, const QTransform& transform,
                const QColor& color) override;
  void StrokePath(const QPainterPath& path, const QTransform& transform, const QPen& pen) override;
  void DrawImage(const QImage& image, const QTransform& transform, double opacity) override;
  void FillGlyph(uint64_t glyphId, const QPainterPath& outline, const QTransform& transform,
                 const QColor& color) override;
  // Keeps the glyph's font when the recording keeps fonts (SetKeepGlyphFonts); replayed as
  // FillFontGlyph.
  void FillFontGlyph(uint64_t glyphId, const QPainterPath& outline, const QTransform& transform,
                     const QColor& color, const TkvFontGlyph& glyph) override;
  bool UsesGlyphFonts() const override { return FKeepGlyphFonts; }
  // Whether the glyphs' font programs are kept (and go into the bytes): for a printer.
  void SetKeepGlyphFonts(bool keep) { FKeepGlyphFonts = keep; }
  void FillShading(const QPainterPath& path, const QTransform& transform,
                   const std::shared_ptr<const TkvShadingPaint>& paint,
                   const QTransform& paintTransform, double opacity) override;
  void FillTiling(const QPainterPath& path, const QTransform& transform,
                  const std::shared_ptr<const TkvTilePaint>& tile,
                  const QTransform& patternToPixels, const QColor& stencil,
                  double opacity) override;
  void BeginLayer(const QRectF& bounds, bool knockout) override;
  void EndLayer(const TkvLayerBlend& blend) override;

  // Draws the recording on canvas, in order.
  void Replay(TkvPageCanvas& canvas) const;
  double Width() const { return FWidth; }
  // How many drawing calls the recording holds: a measure of the work of a replay.
  size_t CommandCount() const { return FCommands.size(); }
  // A rectangle holding every pixel the recording may paint (clips aside); unbounded when
  // it fills whole clips.
  QRectF PaintedBounds() const;
  double Height() const { return FHeight; }

  QByteArray ToBytes() const;
  // False (and an empty recording) when bytes are not a recording.
  bool FromBytes(const QByteArray& bytes);

 private:
  enum class TKind : uint8_t {
    Save,
    Restore,
    Clip,
    Fill,
    Stroke,
    Image,
    Glyph,
    Shading,
    Tiling,
    BeginLayer,
    EndLayer
  };
  // Recordings held inside recordings (pattern cells) deeper than this are refused.
  static constexpr int kMaxNesting = 16;
  struct TCommand {
    TKind Kind = TKind::Save;
    // The clip operation; 1 for a tiling fill in a stencil colour or a knockout layer.
    uint8_t Operation = 0;
    uint32_t Index = 0;  // path, image, glyph, layer bounds or layer blend
    uint32_t Pen = 0;    // the pen of a stroke, the paint fill of a shading or tiling
    QTransform Transform;
    QRgb Color = 0;
    double Opacity = 1;
  };
  struct TGlyph {
    uint64_t Id;
    QPainterPath Outline;
    // Where the glyph is in its font, when the font is kept: an index into FFonts, or -1.
    int32_t Font = -1;
    uint32_t Index = 0;
    int32_t PixelSize = 0;
  };

  // How a shading or tiling fill places its paint.
  struct TPaintFill {
    uint32_t Paint = 0;
    QTransform Transform;
  };

  uint32_t AddPath(const QPainterPath& path);
  uint32_t AddShading(const std::shared_ptr<const TkvShadingPaint>& paint);
  // How a layer is put down; the mask is an index into FMasks, or -1.
  struct TLayerBlend {
    TkvBlendMode Mode = TkvBlendMode::Normal;
    double Opacity = 1;
    int32_t Mask = -1;
  };

  uint32_t AddTile(const std::shared_ptr<const TkvTilePaint>& tile);
  int32_t AddMask(const std::shared_ptr<const TkvSoftMaskPaint>& mask);
  // About how many bytes ToBytes writes: the commands, paths and images, which are nearly all.
  size_t EstimatedBytes() const;
  // The limit an index of a command of kind must stay below.
  size_t IndexLimit(TKind kind) const;
  bool Read(const QByteArray& bytes, int depth);

  double FWidth = 0, FHeight = 0;
  std::vector<TCommand> FCommands;
  std::vector<QPainterPath> FPaths;
  std::vector<QPen> FPens;
  std::vector<QImage> FImages;
  std::unordered_map<qint64, uint32_t> FImageIndex;  // by QImage::cacheKey
  qsizetype FImageBytes = 0;
  std::vector<TGlyph> FGlyphs;
  std::unordered_map<uint64_t, uint32_t> FGlyphIndex;
  bool FKeepGlyphFonts = false;
  std::vector<std::shared_ptr<const TkvGlyphFont>> FFonts;
  std::unordered_map<uint64_t, int32_t> FFontIndex;  // by TkvGlyphFont::Id
  // Shading paints, each kept once however often it fills, and the fills that use them.
  std::vector<std::shared_ptr<const TkvShadingPaint>> FShadings;
  std::unordered_map<const TkvShadingPaint*, uint32_t> FShadingIndex;
  std::vector<TPaintFill> FPaintFills;
  std::vector<std::shared_ptr<const TkvTilePaint>> FTiles;
  std::unordered_map<const TkvTilePaint*, uint32_t> FTileIndex;
  std::vector<QRectF> FLayerBounds;
  std::vector<TLayerBlend> FLayerBlends;
  std::vector<std::shared_ptr<const TkvSoftMaskPaint>> FMasks;
  std::unordered_map<const TkvSoftMaskPaint*, int32_t> FMaskIndex;
};
