#include "stamp/CurveWaterMarkTemplate.h"

#include "stamp/StampCanvas.h"

void TkvCurveWaterMarkTemplate::Draw(TkvStampCanvas& canvas, const TkvStampContext&) const {
  if (Points.size() < 4) return;
  canvas.SetStyle(Style);
  canvas.MoveTo(Points[0].X, Points[0].Y);
  for (size_t i = 1; i + 2 < Points.size(); i += 3) {
    const TkvStampPoint& c1 = Points[i];
    const TkvStampPoint& c2 = Points[i + 1];
    const TkvStampPoint& end = Points[i + 2];
    canvas.CurveTo(c1.X, c1.Y, c2.X, c2.Y, end.X, end.Y);
  }
  canvas.PaintPath();
}
