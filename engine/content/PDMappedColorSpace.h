#pragma once

#include <cstdint>
#include <memory>

#include "content/PDColorSpace.h"

// A colour space shown through another space, its base: an Indexed space through its
// base, Separation and DeviceN through their alternate, ICCBased through its alternate
// device space. A conversion maps the colour into the base space and lets the base
// convert it.
class TkvPDMappedColorSpace : public TkvPDColorSpace {
 public:
  // What a conversion gives for a colour the space cannot map (no base, no table).
  enum class TUnmapped : uint8_t { umBlack, umUnchanged };

  void GetGray(const TColor& color, int32_t& gray) const override;
  void GetRGB(const TColor& color, TRGB& rgb) const override;
  void GetCMYK(const TColor& color, TCMYK& cmyk) const override;
  // The components of color in the base space; false when the space cannot map it.
  virtual bool ToBase(const TColor& color, TColor& base) const = 0;

 protected:
  TkvPDMappedColorSpace(const TkvPDBaseObject* object, TUnmapped unmapped)
      : TkvPDColorSpace(object), FUnmapped(unmapped) {}
  TkvPDMappedColorSpace(const TkvPDMappedColorSpace& other);

  // The base space, or nullptr.
  std::unique_ptr<TkvPDColorSpace> FBase;

 private:
  TUnmapped FUnmapped;
};
