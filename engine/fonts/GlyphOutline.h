#pragma once

#include <cstdint>

#include "fonts/PointsList.h"

// A glyph's control box in whole pixels, y upwards as in the font program.
struct TkvGlyphBox {
  int XMin = 0;
  int YMin = 0;
  int XMax = 0;
  int YMax = 0;
  bool operator==(const TkvGlyphBox&) const = default;
};

// What one glyph request yields before the per-call offsets: the outline with the pen at the
// origin and without kerning, or the reason there is none.
struct TkvGlyphOutline {
  // 0, or the request's result code.
  int Result = 0;
  // The glyph index was found; kerning and the previous glyph follow it even when the glyph
  // then fails to load.
  bool Found = false;
  uint32_t GlyphIndex = 0;
  TkvPointsList Points;
  // The outline's even-odd and reverse-fill flags.
  bool FillFlagA = false;
  bool FillFlagB = false;
  double AdvanceX = 0;
  double AdvanceY = 0;
  TkvGlyphBox Box;
};
