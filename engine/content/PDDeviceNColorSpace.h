#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/PDColorSpace.h"
#include "content/PDFunction.h"

class TkvPDArray;

// DeviceN ([/DeviceN names alternate tintTransform attributes?]): one component per
// colorant, shown through the alternate space by the tint transform.
class TkvPDDeviceNColorSpace : public TkvPDColorSpace {
 public:
  // depth is how deep this space sits inside other spaces.
  TkvPDDeviceNColorSpace(const TkvPDArray& array, int depth);
  TkvPDDeviceNColorSpace(const TkvPDDeviceNColorSpace& other);

  // Full tint of every colorant.
  void GetDefaultColor(TColor& color) const override;
  int GetComponentCount() const override { return static_cast<int>(FColorants.size()); }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfDeviceN; }
  // Through the tint transform and the alternate; without them the output is left as it
  // was.
  void GetGray(const TColor& color, int32_t& gray) const override;
  void GetRGB(const TColor& color, TRGB& rgb) const override;
  void GetCMYK(const TColor& color, TCMYK& cmyk) const override;
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  const std::vector<std::string>& Colorants() const { return FColorants; }
  // The alternate space, or nullptr (always nullptr without a tint transform).
  const TkvPDColorSpace* Alternate() const { return FAlternate.get(); }
  const TkvPDFunction* TintTransform() const { return FTintTransform.get(); }
  // The alternate's components for color; false without an alternate.
  bool AlternateColor(const TColor& color, TColor& alternate) const;

 private:
  bool ReadColorants(const TkvPDBaseObject* names);

  std::vector<std::string> FColorants;
  std::unique_ptr<TkvPDColorSpace> FAlternate;
  std::unique_ptr<TkvPDFunction> FTintTransform;
};
