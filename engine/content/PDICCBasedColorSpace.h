#pragma once

#include <array>
#include <memory>

#include "content/PDColorSpace.h"

class TkvPDArray;
class TkvPDDictionary;

// ICCBased ([/ICCBased stream]): N components converted by an alternate device space,
// named by "Alternate" or chosen by N. The profile itself is not read.
class TkvPDICCBasedColorSpace : public TkvPDColorSpace {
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
  // Through the alternate; black without one.
  void GetGray(const TColor& color, int32_t& gray) const override;
  void GetRGB(const TColor& color, TRGB& rgb) const override;
  void GetCMYK(const TColor& color, TCMYK& cmyk) const override;
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  // The device space that converts, or nullptr.
  const TkvPDColorSpace* Alternate() const { return FAlternate.get(); }
  // Per component (low, high).
  const std::array<std::array<double, 2>, kMaxComponents>& Ranges() const { return FRanges; }

 private:
  void Load(const TkvPDDictionary& dict);
  void ReadRanges(const TkvPDDictionary& dict);

  int FComponents = 0;
  std::unique_ptr<TkvPDColorSpace> FAlternate;
  std::array<std::array<double, 2>, kMaxComponents> FRanges{};
};
