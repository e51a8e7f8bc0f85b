#include "kvViewerTypes.h"

int RotationDegrees(TkvRotationAngle angle) {
  switch (angle) {
    case TkvRotationAngle::ra0:
      return 0;
    case TkvRotationAngle::raCW90:
      return 90;
    case TkvRotationAngle::raCW180:
      return 180;
    case TkvRotationAngle::raCW270:
      return 270;
    case TkvRotationAngle::raACW90:
      return -90;
    case TkvRotationAngle::raACW180:
      return -180;
    case TkvRotationAngle::raACW270:
      return -270;
  }
  return 0;
}

bool IsTurned(TkvRotationAngle angle) {
  return RotationDegrees(angle) % 180 != 0;
}
