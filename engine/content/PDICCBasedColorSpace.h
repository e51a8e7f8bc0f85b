#pragma once

#include <array>
#include <memory>

#include "content/PDMappedColorSpace.h"

class TkvPDArray;
class TkvPDDictionary;

// ICCBased ([/ICCBased stream]): N components converted by an alternate device space,
// named by "Alternate" or chosen by N. The profile itself is not read.
class TkvPDICCBasedColorSpace : public TkvPDMappedColorSpace {
 public:
  explicit TkvPDICCBasedColorSpace(const TkvPDArray& array);
  TkvPDICCBasedColorSpace(const TkvPDICCBasedColorSpace& other);

  // Per component: the low end of its range when above 0, else 0 when the range
  // reaches 0, else the high end.
  void GetDefaultColor(TColor& color) const override;
  int GetComponentCount() const override { return FComponents; }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfICCBased; }
  // The alternate's (components it does not cover keep 0 and 1).
  void GetDefaultDecode(TDecode& low, TDecode& span, int maxValue) const override;
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  // The device space that converts, or nullptr.
  const TkvPDColorSpace* Alternate() const { return FBase.get(); }
  // Per component (low, high).
  const std::array<std::array<double, 2>, kMaxComponents>& Ranges() const { return FRanges; }
  // The components as they stand; false without an alternate, whose conversions give black.
  bool ToBase(const TColor& color, TColor& base) const override;

 private:
  void Load(const TkvPDDictionary& dict);
  void ReadRanges(const TkvPDDictionary& dict);

  int FComponents = 0;
  std::array<std::array<double, 2>, kMaxComponents> FRanges{};
};
