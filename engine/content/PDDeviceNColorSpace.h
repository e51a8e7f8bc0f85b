#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/PDFunction.h"
#include "content/PDMappedColorSpace.h"

class TkvPDArray;

// DeviceN ([/DeviceN names alternate tintTransform attributes?]): one component per
// colorant, shown through the alternate space by the tint transform.
class TkvPDDeviceNColorSpace : public TkvPDMappedColorSpace {
 public:
  // depth is how deep this space sits inside other spaces.
  TkvPDDeviceNColorSpace(const TkvPDArray& array, int depth);
  TkvPDDeviceNColorSpace(const TkvPDDeviceNColorSpace& other);

  // Full tint of every colorant.
  void GetDefaultColor(TColor& color) const override;
  int GetComponentCount() const override { return static_cast<int>(FColorants.size()); }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfDeviceN; }
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  const std::vector<std::string>& Colorants() const { return FColorants; }
  // The alternate space, or nullptr (always nullptr without a tint transform).
  const TkvPDColorSpace* Alternate() const { return FBase.get(); }
  const TkvPDFunction* TintTransform() const { return FTintTransform.get(); }
  // The alternate's components for color, through the tint transform; false without an
  // alternate, whose conversions then leave their output as it was.
  bool ToBase(const TColor& color, TColor& alternate) const override;

 private:
  bool ReadColorants(const TkvPDBaseObject* names);

  std::vector<std::string> FColorants;
  std::unique_ptr<TkvPDFunction> FTintTransform;
};
