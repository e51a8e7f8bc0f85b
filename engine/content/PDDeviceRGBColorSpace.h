#pragma once

#include "content/PDColorSpace.h"

// DeviceRGB: red, green and blue.
class TkvPDDeviceRGBColorSpace : public TkvPDColorSpace {
 public:
  explicit TkvPDDeviceRGBColorSpace(const TkvPDBaseObject* object = nullptr)
      : TkvPDColorSpace(object) {}

  void GetDefaultColor(TColor& color) const override;
  int GetComponentCount() const override { return 3; }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfDeviceRGB; }
  // 0.3 r + 0.59 g + 0.11 b.
  void GetGray(const TColor& color, int32_t& gray) const override;
  void GetRGB(const TColor& color, TRGB& rgb) const override;
  // The complements, with the common part moved to black.
  void GetCMYK(const TColor& color, TCMYK& cmyk) const override;
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  // The CMYK conversion of an RGB colour, shared with the spaces that convert through RGB.
  static void RGBToCMYK(int64_t r, int64_t g, int64_t b, TCMYK& cmyk);
};
