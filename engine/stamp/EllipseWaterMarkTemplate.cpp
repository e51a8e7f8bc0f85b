#include "stamp/EllipseWaterMarkTemplate.h"

#include "stamp/StampCanvas.h"

void TkvEllipseWaterMarkTemplate::Draw(TkvStampCanvas& canvas, const TkvStampContext&) const {
  canvas.SetStyle(Style);
  canvas.Ellipse(X, Y, Width, Height);
  canvas.PaintPath();
}
