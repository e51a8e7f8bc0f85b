#pragma once

// A font bounding box: lower-left and upper-right corners, in glyph units
// (thousandths of the font size) for the standard fonts.
struct TkvFontBBox {
  double Left = 0;
  double Bottom = 0;
  double Right = 0;
  double Top = 0;
};
