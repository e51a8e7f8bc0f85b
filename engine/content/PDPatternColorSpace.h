#pragma once

#include "content/PDColorSpace.h"

// Pattern (the name or [/Pattern ...]): paints with patterns, so it has no components and
// no colour of its own; an underlying space is never attached.
class TkvPDPatternColorSpace : public TkvPDColorSpace {
 public:
  explicit TkvPDPatternColorSpace(const TkvPDBaseObject* object = nullptr)
      : TkvPDColorSpace(object) {}

  int GetComponentCount() const override { return 0; }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfPattern; }
  void GetGray(const TColor&, int32_t& gray) const override { gray = 0; }
  void GetRGB(const TColor&, TRGB& rgb) const override { rgb = {0, 0, 0}; }
  // The black component is the raw integer 1, not 1.0.
  void GetCMYK(const TColor&, TCMYK& cmyk) const override { cmyk = {0, 0, 0, 1}; }
  std::unique_ptr<TkvPDColorSpace> Copy() const override {
    return std::make_unique<TkvPDPatternColorSpace>(*this);
  }
};
