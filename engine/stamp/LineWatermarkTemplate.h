#pragma once

#include "stamp/WatermarkTemplate.h"

// A straight line from (X1, Y1) to (X2, Y2) in the pen of the style.
class TkvLineWatermarkTemplate : public TkvWatermarkTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  double X1 = 0;
  double Y1 = 0;
  double X2 = 0;
  double Y2 = 0;
};
