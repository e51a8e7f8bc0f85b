#include "content/PDSeparationColorSpace.h"

#include <algorithm>

#include "objects/PDArray.h"
#include "objects/PDName.h"

TkvPDSeparationColorSpace::TkvPDSeparationColorSpace(const TkvPDArray& array, int depth)
    : TkvPDColorSpace(&array) {
  const TkvPDBaseObject* name = array.Get(1);
  if (array.Count() != 4 || !name || !name->IsName()) return;
  FColorant = static_cast<const TkvPDName*>(name)->Value();
  FAlternate = ParseNested(array.Get(2), depth + 1);
  if (FAlternate) FTintTransform = CreateFunction(array.Get(3));
}

TkvPDSeparationColorSpace::TkvPDSeparationColorSpace(const TkvPDSeparationColorSpace& other)
    : TkvPDColorSpace(other),
      FColorant(other.FColorant),
      FAlternate(other.FAlternate ? other.FAlternate->Copy() : nullptr),
      FTintTransform(other.FTintTransform ? other.FTintTransform->Copy() : nullptr) {}

void TkvPDSeparationColorSpace::GetDefaultColor(TColor& color) const {
  color[0] = kFixedOne;
  bool process = FColorant == "Black" || FColorant == "Cyan" || FColorant == "Magenta" ||
                 FColorant == "Yellow";
  if (!FTintTransform && process && FAlternate &&
      FAlternate->GetFamily() == TkvPDColorSpaceFamily::cfDeviceCMYK) {
    FAlternate->GetDefaultColor(color);
  }
}

bool TkvPDSeparationColorSpace::AlternateColor(const TColor& color, TColor& alternate) const {
  if (!FAlternate) return false;
  alternate = {};
  if (FTintTransform) {
    TkvPDFunction::TValues in{}, out{};
    in[0] = FromFixed(color[0]);
    FTintTransform->Evaluate(in, out);
    int outputs = std::min(FTintTransform->OutputCount(), kMaxComponents);
    for (int k = 0; k < outputs; ++k) alternate[k] = ToFixed(out[k]);
  } else {
    FAlternate->GetDefaultColor(alternate);
    if (FColorant == "Black") alternate[3] = color[0];
  }
  return true;
}

void TkvPDSeparationColorSpace::GetGray(const TColor& color, int32_t& gray) const {
  TColor alternate;
  gray = 0;
  if (AlternateColor(color, alternate)) FAlternate->GetGray(alternate, gray);
}

void TkvPDSeparationColorSpace::GetRGB(const TColor& color, TRGB& rgb) const {
  TColor alternate;
  rgb = {0, 0, 0};
  if (AlternateColor(color, alternate)) FAlternate->GetRGB(alternate, rgb);
}

void TkvPDSeparationColorSpace::GetCMYK(const TColor& color, TCMYK& cmyk) const {
  TColor alternate;
  cmyk = {0, 0, 0, kFixedOne};
  if (AlternateColor(color, alternate)) FAlternate->GetCMYK(alternate, cmyk);
}

std::unique_ptr<TkvPDColorSpace> TkvPDSeparationColorSpace::Copy() const {
  return std::make_unique<TkvPDSeparationColorSpace>(*this);
}
