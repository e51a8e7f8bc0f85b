#pragma once

#include <string>

#include "stamp/StampTextRun.h"
#include "stamp/WatermarkTemplate.h"

// Text marked up with "<B>", "<I>", "<U>", "<S>" and "<FONT ...>" tags (see
// TkvFormattedTextParser), its text variables replaced per page; the first line's top-left
// corner at (X, Y), turned by Angle degrees counter-clockwise. Text outside any tag takes
// Defaults (Arial, 12 points, black).
class TkvFormattedTextWatermarkTemplate : public TkvWatermarkTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  std::u16string Text;
  double X = 0;
  double Y = 0;
  double Angle = 0;
  TkvStampTextRun Defaults;
};
