#include "stamp/TextWatermarkTemplate.h"

#include "stamp/StampTextLayout.h"

void TkvTextWatermarkTemplate::Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const {
  TkvStampTextRun run{Text, FontName, FontSize, Color, Bold, Italic, Underline, StrikeOut};
  TkvStampTextLayout(X, Y, Angle, Style.Opacity).Draw(canvas, {run}, context);
}
