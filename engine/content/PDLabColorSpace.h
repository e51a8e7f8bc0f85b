#pragma once

#include <array>

#include "content/PDColorSpace.h"

class TkvPDArray;

// Lab ([/Lab << /WhitePoint ... >>]): L*, a*, b* relative to a white point, converted to
// RGB through CIE XYZ.
class TkvPDLabColorSpace : public TkvPDColorSpace {
 public:
  explicit TkvPDLabColorSpace(const TkvPDArray& array);

  void GetDefaultColor(TColor& color) const override;
  int GetComponentCount() const override { return 3; }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfLab; }
  // L from 0 to 100, a and b over their ranges.
  void GetDefaultDecode(TDecode& low, TDecode& span, int maxValue) const override;
  void GetGray(const TColor& color, int32_t& gray) const override;
  void GetRGB(const TColor& color, TRGB& rgb) const override;
  void GetCMYK(const TColor& color, TCMYK& cmyk) const override;
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  const std::array<double, 3>& WhitePoint() const { return FWhitePoint; }
  const std::array<double, 3>& BlackPoint() const { return FBlackPoint; }
  // amin, amax, bmin, bmax.
  const std::array<double, 4>& Range() const { return FRange; }

 private:
  std::array<double, 3> FWhitePoint{1.0, 1.0, 1.0};
  std::array<double, 3> FBlackPoint{};
  std::array<double, 4> FRange{-100.0, 100.0, -100.0, 100.0};
  // Per RGB channel, 1 over that channel of the white point, so white maps to 1.
  std::array<double, 3> FScale{};
};
