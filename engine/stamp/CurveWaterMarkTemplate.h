#pragma once

#include <vector>

#include "stamp/StampPoint.h"
#include "stamp/WatermarkTemplate.h"

// Cubic Bézier curves: a start point, then three points per curve (two control points and
// the end point). Points left over after the last whole curve are not drawn. Filled (with a
// brush in the style) the path is closed.
class TkvCurveWaterMarkTemplate : public TkvWatermarkTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  std::vector<TkvStampPoint> Points;
};
