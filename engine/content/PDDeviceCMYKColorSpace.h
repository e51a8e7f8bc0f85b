#pragma once

#include "content/PDColorSpace.h"

// DeviceCMYK: cyan, magenta, yellow and black.
class TkvPDDeviceCMYKColorSpace : public TkvPDColorSpace {
 public:
  explicit TkvPDDeviceCMYKColorSpace(const TkvPDBaseObject* object = nullptr)
      : TkvPDColorSpace(object) {}

  void GetDefaultColor(TColor& color) const override;
  int GetComponentCount() const override { return 4; }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfDeviceCMYK; }
  void GetGray(const TColor& color, int32_t& gray) const override;
  // A weighted sum over the 16 corners of the CMYK cube, each corner with the RGB colour
  // its ink combination prints as.
  void GetRGB(const TColor& color, TRGB& rgb) const override;
  void GetCMYK(const TColor& color, TCMYK& cmyk) const override;
  std::unique_ptr<TkvPDColorSpace> Copy() const override;
};
