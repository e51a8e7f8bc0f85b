/*
 * Steps a rotation by a quarter turn and numbers its picture.
 */
#include "kvRotationCycle.h"

TkvRotationAngle TkvRotationCycle::Next(TkvRotationAngle angle) {
  switch (angle) {
    case TkvRotationAngle::ra0:
      return TkvRotationAngle::raCW90;
    case TkvRotationAngle::raCW90:
      return TkvRotationAngle::raCW180;
    case TkvRotationAngle::raCW180:
      return TkvRotationAngle::raCW270;
    case TkvRotationAngle::raCW270:
      return TkvRotationAngle::ra0;
    default:
      return angle;
  }
}

int TkvRotationCycle::GlyphIndex(TkvRotationAngle angle) {
  // % keeps the sign in C++, so −90 stays −90, becomes 270 with 360 added, and gives glyph 3.
  const int degrees = ((RotationDegrees(angle) % 360) + 360) % 360;
  return degrees / 90;
}
