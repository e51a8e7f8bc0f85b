#pragma once

#include "stamp/WatermarkTemplate.h"

// A circle around (CenterX, CenterY).
class TkvCircleWaterMarkTemplate : public TkvWatermarkTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  double CenterX = 0;
  double CenterY = 0;
  double Radius = 0;
};
