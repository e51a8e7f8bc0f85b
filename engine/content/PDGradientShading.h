#pragma once

#include <array>
#include <memory>

#include "content/PDShading.h"

// Types 2 and 3: colours that vary along an axis (axial) or between two circles (radial)
// as a function of one parameter t over /Domain; /Extend continues the end colours.
class TkvPDGradientShading : public TkvPDShading {
 public:
  // nullptr without a usable function or without the coordinates.
  static std::unique_ptr<TkvPDGradientShading> Read(const TkvPDDictionary& dict, bool radial,
                                                    std::shared_ptr<const TkvPDColorSpace> space);

  bool IsRadial() const { return Type() == TkvPDShadingType::stRadial; }
  // Axial: x0 y0 x1 y1; radial: x0 y0 r0 x1 y1 r1.
  const std::array<double, 6>& Coords() const { return FCoords; }
  // (t0, t1).
  const std::array<double, 2>& Domain() const { return FDomain; }
  bool ExtendStart() const { return FExtend[0]; }
  bool ExtendEnd() const { return FExtend[1]; }

 private:
  TkvPDGradientShading(bool radial, std::shared_ptr<const TkvPDColorSpace> space)
      : TkvPDShading(radial ? TkvPDShadingType::stRadial : TkvPDShadingType::stAxial,
                     std::move(space)) {}

  std::array<double, 6> FCoords{};
  std::array<double, 2> FDomain{0, 1};
  std::array<bool, 2> FExtend{false, false};
};
