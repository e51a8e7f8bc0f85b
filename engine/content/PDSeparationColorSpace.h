#pragma once

#include <memory>
#include <string>

#include "content/PDColorSpace.h"
#include "content/PDFunction.h"

class TkvPDArray;

// Separation ([/Separation name alternate tintTransform]): one tint component of a
// colorant, shown through the alternate space; the tint transform turns the tint into the
// alternate's components.
class TkvPDSeparationColorSpace : public TkvPDColorSpace {
 public:
  // depth is how deep this space sits inside other spaces.
  TkvPDSeparationColorSpace(const TkvPDArray& array, int depth);
  TkvPDSeparationColorSpace(const TkvPDSeparationColorSpace& other);

  // Full tint; without a tint transform, a process colorant (Black, Cyan, Magenta,
  // Yellow) over DeviceCMYK takes the alternate's initial colour instead.
  void GetDefaultColor(TColor& color) const override;
  int GetComponentCount() const override { return 1; }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfSeparation; }
  // Through the alternate; black without one.
  void GetGray(const TColor& color, int32_t& gray) const override;
  void GetRGB(const TColor& color, TRGB& rgb) const override;
  void GetCMYK(const TColor& color, TCMYK& cmyk) const override;
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  const std::string& Colorant() const { return FColorant; }
  // The alternate space, or nullptr.
  const TkvPDColorSpace* Alternate() const { return FAlternate.get(); }
  // The tint transform, or nullptr.
  const TkvPDFunction* TintTransform() const { return FTintTransform.get(); }
  // The alternate's components for color: the tint transform's outputs, or without a
  // transform the alternate's initial colour (for the colorant Black with the tint as its
  // fourth component). False without an alternate.
  bool AlternateColor(const TColor& color, TColor& alternate) const;

 private:
  std::string FColorant;
  std::unique_ptr<TkvPDColorSpace> FAlternate;
  std::unique_ptr<TkvPDFunction> FTintTransform;
};
