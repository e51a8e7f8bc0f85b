#include "content/PDLabColorSpace.h"

#include <cmath>

#include "content/PDDeviceRGBColorSpace.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"

namespace {

// CIE XYZ to linear RGB.
constexpr double kXYZToRGB[3][3] = {
    {3.240449, -1.537136, -0.498531},
    {-0.969265, 1.876011, 0.041556},
    {0.055643, -0.204026, 1.057229},
};

// The inverse of the L*a*b* companding function.
double Expand(double t) {
  return t >= 6.0 / 29.0 ? t * t * t : (t - 4.0 / 29.0) * 108.0 / 841.0;
}

double Row(int i, double x, double y, double z) {
  return kXYZToRGB[i][0] * x + kXYZToRGB[i][1] * y + kXYZToRGB[i][2] * z;
}

// The default of a and b: 0 when the range allows it, else the end nearest to 0.
double DefaultOf(double low, double high) {
  if (low > 0.0) return low;
  return high >= 0.0 ? 0.0 : high;
}

}  // namespace

TkvPDLabColorSpace::TkvPDLabColorSpace(const TkvPDArray& array) : TkvPDColorSpace(&array) {
  const TkvPDDictionary* dict = ParameterDict(&array);
  ReadNumberArray(dict, "WhitePoint", 3, FWhitePoint.data());
  ReadNumberArray(dict, "BlackPoint", 3, FBlackPoint.data());
  ReadNumberArray(dict, "Range", 4, FRange.data());
  for (int i = 0; i < 3; ++i) {
    FScale[i] = 1.0 / Row(i, FWhitePoint[0], FWhitePoint[1], FWhitePoint[2]);
  }
}

void TkvPDLabColorSpace::GetDefaultColor(TColor& color) const {
  color[0] = 0;
  color[1] = ToFixed(DefaultOf(FRange[0], FRange[1]));
  color[2] = ToFixed(DefaultOf(FRange[2], FRange[3]));
}

void TkvPDLabColorSpace::GetDefaultDecode(TDecode& low, TDecode& span, int) const {
  low[0] = 0.0;
  span[0] = 100.0;
  low[1] = FRange[0];
  span[1] = FRange[1] - FRange[0];
  low[2] = FRange[2];
  span[2] = FRange[3] - FRange[2];
}

void TkvPDLabColorSpace::GetRGB(const TColor& color, TRGB& rgb) const {
  double fy = (FromFixed(color[0]) + 16.0) / 116.0;
  double fx = fy + FromFixed(color[1]) / 500.0;
  double fz = fy - FromFixed(color[2]) / 200.0;
  double x = FWhitePoint[0] * Expand(fx);
  double y = FWhitePoint[1] * Expand(fy);
  double z = FWhitePoint[2] * Expand(fz);
  for (int i = 0; i < 3; ++i) rgb[i] = ToFixed(std::sqrt(Clamp01(FScale[i] * Row(i, x, y, z))));
}

void TkvPDLabColorSpace::GetGray(const TColor& color, int32_t& gray) const {
  TRGB rgb;
  GetRGB(color, rgb);
  gray = ClampFixed(Round(0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2] + 0.5));
}

void TkvPDLabColorSpace::GetCMYK(const TColor& color, TCMYK& cmyk) const {
  TRGB rgb;
  GetRGB(color, rgb);
  TkvPDDeviceRGBColorSpace::RGBToCMYK(rgb[0], rgb[1], rgb[2], cmyk);
}

std::unique_ptr<TkvPDColorSpace> TkvPDLabColorSpace::Copy() const {
  return std::make_unique<TkvPDLabColorSpace>(*this);
}
