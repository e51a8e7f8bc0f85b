#pragma once

#include <string>

#include "stamp/PlacedTextTemplate.h"
#include "stamp/StampColor.h"

// Text in one font, its text variables ("Page <%PageNo%> of <%TotPage%>") replaced per page;
// the first line's top-left corner at (X, Y), turned by Angle degrees counter-clockwise.
// The style's opacity applies.
class TkvTextWatermarkTemplate : public TkvPlacedTextTemplate {
 public:
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  std::u16string Text;
  std::string FontName = "Arial";
  // In points.
  double FontSize = 12.0;
  TkvStampColor Color;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};
