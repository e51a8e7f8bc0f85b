#pragma once

#include <vector>

#include "stamp/StampPoint.h"
#include "stamp/WatermarkTemplate.h"

// A closed polygon through Points (fewer than two points draw nothing).
class TkvPolygonWatermark : public TkvWatermarkTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  std::vector<TkvStampPoint> Points;
};
