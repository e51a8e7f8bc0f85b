#pragma once

#include <string>

#include "stamp/PlacedTextTemplate.h"
#include "stamp/StampTextRun.h"

// Text marked up with "<B>", "<I>", "<U>", "<S>" and "<FONT ...>" tags (see
// TkvFormattedTextParser), its text variables replaced per page; the first line's top-left
// corner at (X, Y), turned by Angle degrees counter-clockwise. Text outside any tag takes
// Defaults (Arial, 12 points, black).
class TkvFormattedTextWatermarkTemplate : public TkvPlacedTextTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  std::u16string Text;
  TkvStampTextRun Defaults;
};
