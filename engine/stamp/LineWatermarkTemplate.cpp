/*
 * Strokes one straight segment in the style's pen; the style goes first because PaintPath reads
 * it.
 */
#include "stamp/LineWatermarkTemplate.h"

#include "stamp/StampCanvas.h"

void TkvLineWatermarkTemplate::Draw(TkvStampCanvas& canvas, const TkvStampContext&) const {
  TkvStampStyle style = Style;
  style.BrushColor.reset();  // a line has no inside
  canvas.SetStyle(style);
  canvas.MoveTo(X1, Y1);
  canvas.LineTo(X2, Y2);
  canvas.PaintPath();
}
