#include "stamp/CircleWaterMarkTemplate.h"

#include "stamp/StampCanvas.h"

void TkvCircleWaterMarkTemplate::Draw(TkvStampCanvas& canvas, const TkvStampContext&) const {
  canvas.SetStyle(Style);
  canvas.Ellipse(CenterX - Radius, CenterY - Radius, 2 * Radius, 2 * Radius);
  canvas.PaintPath();
}
