#pragma once

#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "content/PDExportDevice.h"

class QPainter;
class TkvDataStream;
class TkvGlyphSource;
class TkvGlyphSourceCache;
class TkvPageCanvas;
class TkvPageRecording;
class TkvPainterCanvas;
class TkvPDFont;

// The raster device: draws a page on a canvas, either recorded (the recording's bytes go
// to an output stream at the end of the page; the viewer and the printer replay it
// stretched and rotated) or painted straight with a painter. Every drawing operation
// reads the graphics state it is given; the device keeps only the save depth and the
// text outlines that clip.
class TkvPDImageDevice : public TkvPDExportDevice {
 public:
  // Records each page and appends its bytes to output.
  TkvPDImageDevice(TkvDataStream* output, bool antiAlias, TkvGlyphSourceCache* glyphs);
  // Paints each page straight with painter (white first), stretched from the page's
  // device size to the size of the painter's device.
  TkvPDImageDevice(QPainter* painter, bool antiAlias, TkvGlyphSourceCache* glyphs);
  ~TkvPDImageDevice() override;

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

  // The transform from user space to the page's pixels (origin top left, y down).
  QTransform UserToPixels(const TkvPDState& state) const;

 private:
  QPainterPath BuildPath(const TkvPDState& state, Qt::FillRule rule) const;
  QPen MakePen(const TkvPDState& state) const;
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
  TkvGlyphSourceCache* FGlyphs;
  std::unique_ptr<TkvGlyphSourceCache> FOwnGlyphs;
  std::unique_ptr<TkvPageRecording> FRecording;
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
  // By object number and, for image masks, the fill colour they are drawn in; at most
  // kMaxConvertedBytes of them per page.
  static constexpr size_t kMaxConvertedBytes = size_t{128} << 20;
  using TConvertedKey = std::pair<int32_t, std::array<int32_t, 3>>;  // number, mask colour
  std::map<TConvertedKey, QImage> FConvertedImages;
  size_t FConvertedBytes = 0;
};
