/*
 * Strokes and fills one closed outline through the points; two points give a line drawn there and
 * back.
 */
#include "stamp/PolygonWatermark.h"

#include "stamp/StampCanvas.h"

void TkvPolygonWatermark::Draw(TkvStampCanvas& canvas, const TkvStampContext&) const {
  if (Points.size() < 2) return;
  canvas.SetStyle(Style);
  canvas.MoveTo(Points.front().X, Points.front().Y);
  for (size_t i = 1; i < Points.size(); ++i) canvas.LineTo(Points[i].X, Points[i].Y);
  canvas.ClosePath();
  canvas.PaintPath();
}
