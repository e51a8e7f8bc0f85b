#pragma once

#include "stamp/WatermarkTemplate.h"

// The ellipse inside the box whose top-left corner is (X, Y).
class TkvEllipseWaterMarkTemplate : public TkvWatermarkTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
};
