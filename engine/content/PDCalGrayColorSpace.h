#pragma once

#include <array>

#include "content/PDDeviceGrayColorSpace.h"

class TkvPDArray;

// CalGray ([/CalGray << ... >>]): converts exactly like DeviceGray. Its white point, black
// point and gamma are read and kept, but play no part in the conversions.
class TkvPDCalGrayColorSpace : public TkvPDDeviceGrayColorSpace {
 public:
  explicit TkvPDCalGrayColorSpace(const TkvPDArray& array);

  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfCalGray; }
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  const std::array<double, 3>& WhitePoint() const { return FWhitePoint; }
  const std::array<double, 3>& BlackPoint() const { return FBlackPoint; }
  double Gamma() const { return FGamma; }

 private:
  std::array<double, 3> FWhitePoint{1.0, 1.0, 1.0};
  std::array<double, 3> FBlackPoint{};
  double FGamma = 1.0;
};
