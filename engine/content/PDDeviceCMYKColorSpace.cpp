#include "content/PDDeviceCMYKColorSpace.h"

namespace {

// The RGB colour of each corner of the cube. The corner index has one bit per ink, cyan
// the highest and black the lowest; a set bit means full ink, a clear bit none.
constexpr double kCorners[16][3] = {
    {1.0, 1.0, 1.0},          {0.1373, 0.1216, 0.1255}, {1.0, 0.949, 0.0},
    {0.1098, 0.102, 0.0},     {0.9255, 0.0, 0.549},     {0.1412, 0.0, 0.0},
    {0.9294, 0.1098, 0.1412}, {0.1333, 0.0, 0.0},       {0.0, 0.6784, 0.9373},
    {0.0, 0.0588, 0.1412},    {0.0, 0.651, 0.3137},     {0.0, 0.0745, 0.0},
    {0.1804, 0.1922, 0.5725}, {0.0, 0.0, 0.0078},       {0.2118, 0.2119, 0.2235},
    {0.0, 0.0, 0.0},
};

}  // namespace

void TkvPDDeviceCMYKColorSpace::GetDefaultColor(TColor& color) const {
  color[0] = color[1] = color[2] = 0;
  color[3] = kFixedOne;
}

// The weighted sum can fall below black or rise above white for components outside
// 0 ... 65536; the result is limited like every other gray.
void TkvPDDeviceCMYKColorSpace::GetGray(const TColor& color, int32_t& gray) const {
  gray = ClampFixed(Round(kFixedOne - static_cast<double>(color[3]) - 0.3 * color[0] -
                          0.59 * color[1] - 0.11 * color[2] + 0.5));
}

void TkvPDDeviceCMYKColorSpace::GetRGB(const TColor& color, TRGB& rgb) const {
  double ink[4], none[4];
  for (int i = 0; i < 4; ++i) {
    ink[i] = FromFixed(color[i]);
    none[i] = 1.0 - ink[i];
  }
  double sum[3] = {0.0, 0.0, 0.0};
  for (int corner = 0; corner < 16; ++corner) {
    double product = 1.0;
    for (int i = 0; i < 4; ++i) product *= (corner & (8 >> i)) ? ink[i] : none[i];
    for (int channel = 0; channel < 3; ++channel)
      sum[channel] += kCorners[corner][channel] * product;
  }
  for (int channel = 0; channel < 3; ++channel) rgb[channel] = ClampFixed(ToFixed(sum[channel]));
}

void TkvPDDeviceCMYKColorSpace::GetCMYK(const TColor& color, TCMYK& cmyk) const {
  cmyk = {ClampFixed(color[0]), ClampFixed(color[1]), ClampFixed(color[2]), ClampFixed(color[3])};
}

std::unique_ptr<TkvPDColorSpace> TkvPDDeviceCMYKColorSpace::Copy() const {
  return std::make_unique<TkvPDDeviceCMYKColorSpace>(*this);
}
