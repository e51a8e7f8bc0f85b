#pragma once

#include <string>

#include "stamp/StampColor.h"

// A piece of stamped text in one style. A line feed in Text starts a new line.
struct TkvStampTextRun {
  std::u16string Text;
  std::string Face = "Arial";
  // In points.
  double Size = 12.0;
  TkvStampColor Color;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};
