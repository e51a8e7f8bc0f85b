#pragma once

#include "stamp/BoxWatermarkTemplate.h"

// A rectangle with its top-left corner at (X, Y).
class TkvRectangleWatermarkTemplate : public TkvBoxWatermarkTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;
};
