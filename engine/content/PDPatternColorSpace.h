#pragma once

#include <memory>

#include "content/PDColorSpace.h"

// Pattern (the name or [/Pattern ...]): paints with patterns, so it has no components and
// no colour of its own. [/Pattern base] names the space of the colour an uncoloured
// tiling pattern is painted with.
class TkvPDPatternColorSpace : public TkvPDColorSpace {
 public:
  explicit TkvPDPatternColorSpace(const TkvPDBaseObject* object = nullptr);

  int GetComponentCount() const override { return 0; }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfPattern; }
  void GetGray(const TColor&, int32_t& gray) const override { gray = 0; }
  void GetRGB(const TColor&, TRGB& rgb) const override { rgb = {0, 0, 0}; }
  // The black component is the raw integer 1, not 1.0.
  void GetCMYK(const TColor&, TCMYK& cmyk) const override { cmyk = {0, 0, 0, 1}; }
  std::unique_ptr<TkvPDColorSpace> Copy() const override {
    return std::make_unique<TkvPDPatternColorSpace>(*this);
  }

  // The space of an uncoloured pattern's colour, or nullptr.
  const TkvPDColorSpace* Base() const { return FBase.get(); }

 private:
  std::shared_ptr<const TkvPDColorSpace> FBase;
};
