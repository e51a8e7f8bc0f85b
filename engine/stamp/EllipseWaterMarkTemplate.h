#pragma once

#include "stamp/BoxWatermarkTemplate.h"

// The ellipse inside the box whose top-left corner is (X, Y).
class TkvEllipseWaterMarkTemplate : public TkvBoxWatermarkTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;
};
