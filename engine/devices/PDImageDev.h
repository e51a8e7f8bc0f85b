#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "content/PDExportDevice.h"
#include "content/PDPatternPaint.h"
#include "content/PDState.h"
#include "devices/GlyphSource.h"

class QPainter;
class TkvDataStream;
class TkvGlyphSource;
class TkvGlyphSourceCache;
class TkvPageCanvas;
class TkvPageRecording;
class TkvPainterCanvas;
class TkvPDFont;
class TkvPDShading;
class TkvPDShadingPattern;
class TkvPDSoftMask;
class TkvPDTilingPattern;
struct TkvLayerBlend;
struct TkvShadingPaint;
struct TkvSoftMaskPaint;
struct TkvTilePaint;

// The raster device: draws a page on a canvas, either recorded (the recording's bytes go
// to an output stream at the end of the page; the viewer and the printer replay it
// stretched and rotated) or painted straight with a painter. Every drawing operation
// reads the graphics state it is given; the device keeps only the save depth and the
// text outlines that clip.
class TkvPDImageDevice : public TkvPDExportDevice {
 public:
  // Records each page and appends its bytes to output; without an output, keeps the bytes
  // of the last page for TakeRecording.
  TkvPDImageDevice(TkvDataStream* output, bool antiAlias, TkvGlyphSourceCache* glyphs);
  // Paints each page straight with painter (white first), stretched from the page's
  // device size to the size of the painter's device.
  TkvPDImageDevice(QPainter* painter, bool antiAlias, TkvGlyphSourceCache* glyphs);
  ~TkvPDImageDevice() override;

  // Recordings made from now on keep the font program of each glyph filled as text, so that
  // a printer can print it as text rather than as a shape.
  void SetRecordGlyphFonts(bool record) { FRecordGlyphFonts = record; }

  void StartPage(int pageNumber, const TkvPDState& state) override;
  void EndPage() override;
  void SaveState(const TkvPDState& state) override;
  void RestoreState(const TkvPDState& state) override;
  void ResetStateStack(const TkvPDState& state) override;
  void StrokePath(const TkvPDState& state) override;
  void FillPath(const TkvPDState& state) override;
  void FillPathEvenOdd(const TkvPDState& state) override;
  void ClipPath(const TkvPDState& state) override;
  void ClipPathEvenOdd(const TkvPDState& state) override;
  void StrokeAndReplaceClip(const TkvPDState& state) override;
  void ApplyFont(const TkvPDState& state) override;
  void DrawChar(const TkvPDState& state, uint16_t code, double x, double y, double dx, double dy,
                const std::string& glyphName) override;
  void EndTextObject(const TkvPDState& state) override;
  void DrawImage(const TkvPDState& state, TkvPDImage& image) override;
  void DrawForm(const TkvPDState& state, TkvPDForm& form) override;
  void DrawShading(const TkvPDState& state, const TkvPDShading& shading) override;

  // The transform from user space to the page's pixels (origin top left, y down).
  QTransform UserToPixels(const TkvPDState& state) const;
  // The bytes of the last page recorded without an output, handed over (empty after).
  QByteArray TakeRecording();

 private:
  // A colour of the state (16.16 RGB) with an alpha.
  static QColor ColorOf(const TkvPDState::TRGB& rgb, double alpha);
  QPainterPath BuildPath(const TkvPDState& state, Qt::FillRule rule) const;
  QPen MakePen(const TkvPDState& state) const;
  // One glyph's fill and stroke, with colours or patterns.
  void PaintGlyph(const TkvPDState& state, const TkvGlyphSource::TGlyph& glyph, int pixelSize,
                  const QTransform& glyphToUser, const QTransform& userToPixels, bool fill,
                  bool stroke);
  // The form's content on the canvas, clipped to its box.
  void RunForm(const TkvPDState& formState, TkvPDForm& form);
  // The form's box in the page's pixels (empty without a box).
  QRectF FormBounds(const TkvPDState& formState, TkvPDForm& form) const;
  // Runs draw straight on the canvas, or, when the state blends otherwise than Normal or
  // paints through a soft mask, in a layer over bounds (page pixels; empty: the clip)
  // put down that way.
  void Paint(const TkvPDState& state, const QRectF& bounds, const std::function<void()>& draw);
  // The blend mode and soft mask of the state, at full opacity.
  TkvLayerBlend BlendOf(const TkvPDState& state);
  // Each soft mask's group is recorded once a page, in the page's pixels.
  std::shared_ptr<const TkvSoftMaskPaint> MaskOf(const std::shared_ptr<const TkvPDSoftMask>& mask,
                                                 const TkvPDState& user);
  // The device space of a matrix (y up, as the CTM's) to the page's pixels.
  QTransform DeviceToPixels(const TkvPDMatrix& toDevice) const;
  // The outline a stroke of the state's path covers, and the transform to the pixels.
  QPainterPath StrokeOutline(const TkvPDState& state, QTransform& toPixels) const;

  // Painting with a pattern instead of a colour. A fill or stroke in a Pattern space paints
  // only once a pattern is selected.
  bool UsesPattern(const TkvPDColorSpace* space) const;
  void FillWithPattern(const QPainterPath& outline, const QTransform& toPixels,
                       const TkvPDState& state, bool fill);
  void FillWithShading(const QPainterPath& outline, const QTransform& toPixels,
                       const TkvPDShading& shading, const QTransform& shadingToPixels,
                       bool inPattern, double alpha);
  // A shading's paint (with or without its background), built at its first use on the page and
  // kept while the page draws no more than kKeptShadingPaints others.
  std::shared_ptr<const TkvShadingPaint> PaintOf(const TkvPDShading& shading, bool background);
  // Each tiling pattern's cell is recorded once a page; nullptr while it is being recorded
  // (a pattern that paints with itself) or when it cannot be drawn.
  // The cell runs within the page run of user, the state that paints with the pattern.
  std::shared_ptr<const TkvTilePaint> TileOf(const TkvPDTilingPattern& pattern,
                                             const TkvPDState& user);
  // The colour an uncoloured pattern paints with: the state's colour in the pattern
  // space's underlying space.
  QColor StencilColor(const TkvPDState& state, bool fill) const;
  // Runs draw with canvas in place of the page's canvas, pixels being pageHeight high
  // (y counted down from there); the page's saves, clips and font stay as they were.
  void RecordInto(TkvPageCanvas& canvas, double pageHeight, const std::function<void()>& draw);
  void Fill(const TkvPDState& state, Qt::FillRule rule);
  void Clip(const TkvPDState& state, Qt::FillRule rule);
  void PopToDepth(int depth);
  // The pixels of an image XObject, converted at its first drawing on the page and kept:
  // a page that draws one image many times converts it once, and its recording holds one
  // copy. A null image when it cannot be converted.
  const QImage& ConvertedImage(const TkvPDState& state, TkvPDImage& image);

  TkvDataStream* FOutput = nullptr;
  QPainter* FTarget = nullptr;
  bool FAntiAlias;
  bool FRecordGlyphFonts = false;
  TkvGlyphSourceCache* FGlyphs;
  std::unique_ptr<TkvGlyphSourceCache> FOwnGlyphs;
  std::unique_ptr<TkvPageRecording> FRecording;
  QByteArray FPageBytes;
  std::unique_ptr<TkvPainterCanvas> FPainterCanvas;
  TkvPageCanvas* FCanvas = nullptr;
  double FPageHeight = 0;
  int FSaveDepth = 0;
  // Saves below this belong to the stream around a form being drawn.
  int FSaveFloor = 0;
  TkvGlyphSource* FGlyphSource = nullptr;
  // Outlines of text drawn in a clipping render mode, intersected with the clip at "ET".
  QPainterPath FTextClip;
  bool FTextClipPending = false;
  // Paints of shadings this page drew, for shadings drawn again (a pattern filling many
  // paths); at most kKeptShadingPaints, as each holds a colour table of its own.
  std::map<std::pair<const TkvPDShading*, bool>, std::shared_ptr<const TkvShadingPaint>>
      FShadingPaints;
  static constexpr size_t kKeptShadingPaints = 32;
  std::map<const TkvPDTilingPattern*, std::shared_ptr<const TkvTilePaint>> FTiles;
  // The masks are held too, so that their addresses name no other mask while kept.
  std::map<const TkvPDSoftMask*,
           std::pair<std::shared_ptr<const TkvPDSoftMask>, std::shared_ptr<const TkvSoftMaskPaint>>>
      FMasks;
  // By object number and, for image masks, the fill colour they are drawn in; at most
  // kMaxConvertedBytes of them per page.
  static constexpr size_t kMaxConvertedBytes = size_t{128} << 20;
  using TConvertedKey = std::pair<int32_t, std::array<int32_t, 3>>;  // number, mask colour
  std::map<TConvertedKey, QImage> FConvertedImages;
  size_t FConvertedBytes = 0;
};
