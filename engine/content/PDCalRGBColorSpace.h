#pragma once

#include <array>

#include "content/PDDeviceRGBColorSpace.h"

class TkvPDArray;

// CalRGB ([/CalRGB << ... >>]): converts like DeviceRGB, except that gray uses the weights
// 0.299, 0.587, 0.114. Its white point, black point, gammas and matrix are read and kept,
// but play no part in the conversions.
class TkvPDCalRGBColorSpace : public TkvPDDeviceRGBColorSpace {
 public:
  explicit TkvPDCalRGBColorSpace(const TkvPDArray& array);

  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfCalRGB; }
  void GetGray(const TColor& color, int32_t& gray) const override;
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  const std::array<double, 3>& WhitePoint() const { return FWhitePoint; }
  const std::array<double, 3>& BlackPoint() const { return FBlackPoint; }
  const std::array<double, 3>& Gamma() const { return FGamma; }
  const std::array<double, 9>& Matrix() const { return FMatrix; }

 private:
  std::array<double, 3> FWhitePoint{1.0, 1.0, 1.0};
  std::array<double, 3> FBlackPoint{};
  std::array<double, 3> FGamma{1.0, 1.0, 1.0};
  std::array<double, 9> FMatrix{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
};
