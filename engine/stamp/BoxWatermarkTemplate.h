#pragma once

#include "stamp/WatermarkTemplate.h"

// A template drawn into a box whose top-left corner is (X, Y).
class TkvBoxWatermarkTemplate : public TkvWatermarkTemplate {
 public:
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
};
