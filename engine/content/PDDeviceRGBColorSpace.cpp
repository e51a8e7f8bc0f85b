#include "content/PDDeviceRGBColorSpace.h"

#include <algorithm>

void TkvPDDeviceRGBColorSpace::GetDefaultColor(TColor& color) const {
  color[0] = color[1] = color[2] = 0;
}

void TkvPDDeviceRGBColorSpace::GetGray(const TColor& color, int32_t& gray) const {
  gray = ClampFixed(Round(0.3 * color[0] + 0.59 * color[1] + 0.11 * color[2] + 0.5));
}

void TkvPDDeviceRGBColorSpace::GetRGB(const TColor& color, TRGB& rgb) const {
  rgb = {ClampFixed(color[0]), ClampFixed(color[1]), ClampFixed(color[2])};
}

void TkvPDDeviceRGBColorSpace::GetCMYK(const TColor& color, TCMYK& cmyk) const {
  RGBToCMYK(color[0], color[1], color[2], cmyk);
}

void TkvPDDeviceRGBColorSpace::RGBToCMYK(int64_t r, int64_t g, int64_t b, TCMYK& cmyk) {
  int32_t c = ClampFixed(kFixedOne - r);
  int32_t m = ClampFixed(kFixedOne - g);
  int32_t y = ClampFixed(kFixedOne - b);
  int32_t k = std::min({c, m, y});
  cmyk = {c - k, m - k, y - k, k};
}

std::unique_ptr<TkvPDColorSpace> TkvPDDeviceRGBColorSpace::Copy() const {
  return std::make_unique<TkvPDDeviceRGBColorSpace>(*this);
}
