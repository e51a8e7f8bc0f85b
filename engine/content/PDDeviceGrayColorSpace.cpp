#include "content/PDDeviceGrayColorSpace.h"

void TkvPDDeviceGrayColorSpace::GetGray(const TColor& color, int32_t& gray) const {
  gray = ClampFixed(color[0]);
}

void TkvPDDeviceGrayColorSpace::GetRGB(const TColor& color, TRGB& rgb) const {
  int32_t gray = ClampFixed(color[0]);
  rgb = {gray, gray, gray};
}

void TkvPDDeviceGrayColorSpace::GetCMYK(const TColor& color, TCMYK& cmyk) const {
  cmyk = {0, 0, 0, ClampFixed(int64_t{kFixedOne} - color[0])};
}

std::unique_ptr<TkvPDColorSpace> TkvPDDeviceGrayColorSpace::Copy() const {
  return std::make_unique<TkvPDDeviceGrayColorSpace>(*this);
}
