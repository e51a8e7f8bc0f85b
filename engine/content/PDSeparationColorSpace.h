#pragma once

#include <memory>
#include <string>

#include "content/PDFunction.h"
#include "content/PDMappedColorSpace.h"

class TkvPDArray;

// Separation ([/Separation name alternate tintTransform]): one tint component of a
// colorant, shown through the alternate space; the tint transform turns the tint into the
// alternate's components.
class TkvPDSeparationColorSpace : public TkvPDMappedColorSpace {
 public:
  // depth is how deep this space sits inside other spaces.
  TkvPDSeparationColorSpace(const TkvPDArray& array, int depth);
  TkvPDSeparationColorSpace(const TkvPDSeparationColorSpace& other);

  // Full tint; without a tint transform, a process colorant (Black, Cyan, Magenta,
  // Yellow) over DeviceCMYK takes the alternate's initial colour instead.
  void GetDefaultColor(TColor& color) const override;
  int GetComponentCount() const override { return 1; }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfSeparation; }
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  const std::string& Colorant() const { return FColorant; }
  // The alternate space, or nullptr.
  const TkvPDColorSpace* Alternate() const { return FBase.get(); }
  // The tint transform, or nullptr.
  const TkvPDFunction* TintTransform() const { return FTintTransform.get(); }
  // The alternate's components for color: the tint transform's outputs, or without a
  // transform the alternate's initial colour (for the colorant Black with the tint as its
  // fourth component). False without an alternate, whose conversions give black.
  bool ToBase(const TColor& color, TColor& alternate) const override;

 private:
  std::string FColorant;
  std::unique_ptr<TkvPDFunction> FTintTransform;
};
