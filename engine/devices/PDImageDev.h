#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <map>
#include <memory>

#include "devices/PDExportDevice.h"

class TkvDataStream;
class TkvGlyphSource;
class TkvGlyphSourceCache;
class TkvPDFont;

// The raster device: draws a page with a QPainter, either recorded into a QPicture whose
// bytes go to an output stream at the end of the page (the viewer and the printer replay
// it stretched and rotated), or painted straight onto a paint device. Every drawing
// operation reads the graphics state it is given; the device's own state is only the
// painter's clip stack and the text being collected.
class TkvPDImageDevice : public TkvPDExportDevice {
 public:
  // Records each page as a picture and appends its bytes to output.
  TkvPDImageDevice(TkvDataStream* output, bool antiAlias, TkvGlyphSourceCache* glyphs);
  // Paints each page straight with painter (white first), scaled from the page's device
  // size to the size of the painter's device.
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
  void EndTextShow(const TkvPDState& state) override;
  void EndTextObject(const TkvPDState& state) override;
  void DrawImage(const TkvPDState& state, TkvPDImage& image) override;
  void DrawForm(const TkvPDState& state, TkvPDForm& form) override;

  // The transform from user space to the page's pixels (y down) for state.
  QTransform UserToPixels(const TkvPDState& state) const;

 private:
  void BeginPainting(double width, double height);
  QPainterPath BuildPath(const TkvPDState& state, Qt::FillRule rule) const;
  QPen MakePen(const TkvPDState& state) const;
  QBrush FillBrush(const TkvPDState& state) const;
  void Fill(const TkvPDState& state, Qt::FillRule rule);
  void Clip(const TkvPDState& state, Qt::FillRule rule);
  void FlushText();
  TkvGlyphSource* GlyphSourceFor(TkvPDFont* font);

  TkvDataStream* FOutput = nullptr;
  QPainter* FTarget = nullptr;
  bool FAntiAlias;
  TkvGlyphSourceCache* FGlyphs;
  std::unique_ptr<TkvGlyphSourceCache> FOwnGlyphs;
  std::unique_ptr<QPicture> FPicture;
  QPainter FRecorder;
  // The painter drawing: the recorder, or the caller's when painting straight.
  QPainter* FPainter = &FRecorder;
  double FPageHeight = 0;
  QTransform FPageToTarget;
  int FSaveDepth = 0;
  // Saves below this belong to the stream around a form being drawn.
  int FSaveFloor = 0;

  TkvGlyphSource* FGlyphSource = nullptr;
  // Glyphs of the current text-showing operator, in pixels, painted together.
  QPainterPath FTextBatch;
  QBrush FTextBrush;
  bool FTextBatchEmpty = true;
  // Outlines of text drawn in a clipping render mode, intersected with the clip at "ET".
  QPainterPath FTextClip;
  bool FTextClipPending = false;
};
