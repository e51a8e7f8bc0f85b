#pragma once

#include "content/PDColorSpace.h"

// DeviceGray: one component, 0 black to 65536 white.
class TkvPDDeviceGrayColorSpace : public TkvPDColorSpace {
 public:
  explicit TkvPDDeviceGrayColorSpace(const TkvPDBaseObject* object = nullptr)
      : TkvPDColorSpace(object) {}

  void GetDefaultColor(TColor& color) const override { color[0] = 0; }
  int GetComponentCount() const override { return 1; }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfDeviceGray; }
  void GetGray(const TColor& color, int32_t& gray) const override;
  void GetRGB(const TColor& color, TRGB& rgb) const override;
  void GetCMYK(const TColor& color, TCMYK& cmyk) const override;
  std::unique_ptr<TkvPDColorSpace> Copy() const override;
};
