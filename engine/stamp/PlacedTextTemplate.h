#pragma once

#include "stamp/WatermarkTemplate.h"

// Text whose first line's top-left corner is at (X, Y), turned by Angle degrees
// counter-clockwise about it. The style's opacity applies.
class TkvPlacedTextTemplate : public TkvWatermarkTemplate {
 public:
  double X = 0;
  double Y = 0;
  double Angle = 0;
};
