#pragma once

#include <functional>
#include <string>

#include "stamp/StampStyle.h"

class TkvStampCanvas;

// What a template knows of the page it is drawn on.
struct TkvStampContext {
  int PageNo = 1;
  // The document's text variables ("<%PageNo%>") replaced for this page.
  std::function<std::u16string(const std::u16string&)> ExpandVariables;
};

// A watermark template: something drawn onto every page of a range, its coordinates in the
// document component's measurement unit from the top-left corner of the page as shown.
class TkvWatermarkTemplate {
 public:
  virtual ~TkvWatermarkTemplate() = default;

  // Writes the template's drawing for one page; raises ExStampError when it cannot be drawn.
  virtual void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const = 0;

  TkvStampStyle Style;
};
