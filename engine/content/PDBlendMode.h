#pragma once

#include <cstdint>

class TkvPDBaseObject;

// How painted colours combine with the backdrop: the separable modes, then the four that
// work on hue, saturation and luminosity.
enum class TkvPDBlendMode : uint8_t {
  bmNormal,
  bmMultiply,
  bmScreen,
  bmOverlay,
  bmDarken,
  bmLighten,
  bmColorDodge,
  bmColorBurn,
  bmHardLight,
  bmSoftLight,
  bmDifference,
  bmExclusion,
  bmHue,
  bmSaturation,
  bmColor,
  bmLuminosity,
};

// The mode /BM names: a name, or the first name of an array that names a known mode.
// Anything else is Normal.
TkvPDBlendMode BlendModeOf(const TkvPDBaseObject* value);
