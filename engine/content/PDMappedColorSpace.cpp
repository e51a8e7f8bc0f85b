#include "content/PDMappedColorSpace.h"

TkvPDMappedColorSpace::TkvPDMappedColorSpace(const TkvPDMappedColorSpace& other)
    : TkvPDColorSpace(other),
      FBase(other.FBase ? other.FBase->Copy() : nullptr),
      FUnmapped(other.FUnmapped) {}

void TkvPDMappedColorSpace::GetGray(const TColor& color, int32_t& gray) const {
  TColor base;
  if (FUnmapped == TUnmapped::umBlack) gray = 0;
  if (ToBase(color, base)) FBase->GetGray(base, gray);
}

void TkvPDMappedColorSpace::GetRGB(const TColor& color, TRGB& rgb) const {
  TColor base;
  if (FUnmapped == TUnmapped::umBlack) rgb = {0, 0, 0};
  if (ToBase(color, base)) FBase->GetRGB(base, rgb);
}

void TkvPDMappedColorSpace::GetCMYK(const TColor& color, TCMYK& cmyk) const {
  TColor base;
  if (FUnmapped == TUnmapped::umBlack) cmyk = {0, 0, 0, kFixedOne};
  if (ToBase(color, base)) FBase->GetCMYK(base, cmyk);
}
