#pragma once

#include <string>

#include "stamp/StampColor.h"
#include "stamp/WatermarkTemplate.h"

// Text in one font, its text variables ("Page <%PageNo%> of <%TotPage%>") replaced per page;
// the first line's top-left corner at (X, Y), turned by Angle degrees counter-clockwise.
// The style's opacity applies.
class TkvTextWatermarkTemplate : public TkvWatermarkTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  std::u16string Text;
  double X = 0;
  double Y = 0;
  double Angle = 0;
  std::string FontName = "Arial";
  // In points.
  double FontSize = 12.0;
  TkvStampColor Color;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};
