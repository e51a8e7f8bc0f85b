/*
 * Paints one box as a single path, with the style set first.
 */
#include "stamp/RectangleWatermarkTemplate.h"

#include "stamp/StampCanvas.h"

void TkvRectangleWatermarkTemplate::Draw(TkvStampCanvas& canvas, const TkvStampContext&) const {
  canvas.SetStyle(Style);
  canvas.Rectangle(X, Y, Width, Height);
  canvas.PaintPath();
}
