#pragma once

#include "stamp/WatermarkTemplate.h"

// A rectangle with its top-left corner at (X, Y).
class TkvRectangleWatermarkTemplate : public TkvWatermarkTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
};
