#pragma once

#include "kvViewerTypes.h"

// The reader's rotate button: quarter turns clockwise, and which of its four glyphs (0°, 90°,
// 180°, 270°) shows a rotation.
class TkvRotationCycle {
 public:
  static constexpr int kGlyphCount = 4;

  // ra0 → raCW90 → raCW180 → raCW270 → ra0; the anticlockwise values stay as they are.
  static TkvRotationAngle Next(TkvRotationAngle angle);
  // 0 to 3 for ra0, raCW90, raCW180, raCW270; the anticlockwise values show the glyph of the
  // same turn seen clockwise.
  static int GlyphIndex(TkvRotationAngle angle);
};
