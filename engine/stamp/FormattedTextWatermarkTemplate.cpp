#include "stamp/FormattedTextWatermarkTemplate.h"

#include "stamp/FormattedTextParser.h"
#include "stamp/StampTextLayout.h"

void TkvFormattedTextWatermarkTemplate::Draw(TkvStampCanvas& canvas,
                                             const TkvStampContext& context) const {
  TkvStampTextLayout(X, Y, Angle, Style.Opacity)
      .Draw(canvas, TkvFormattedTextParser::Parse(Text, Defaults), context);
}
