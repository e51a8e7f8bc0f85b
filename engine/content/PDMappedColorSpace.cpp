#include "content/PDMappedColorSpace.h"

TkvPDMappedColorSpace::TkvPDMappedColorSpace(const TkvPDMappedColorSpace& other)
    : TkvPDColorSpace(other),
      FBase(other.FBase ? other.FBase->Copy() : nullptr),
      FUnmapped(other.FUnmapped) {}

void TkvPDMappedColorSpace::GetGray(const TColor& color, int32_t& gray) const {
  TColor scratch;
  if (FUnmapped == TUnmapped::umBlack) gray = 0;
  if (const TColor* base = ToBase(color, scratch)) FBase->GetGray(*base, gray);
}

void TkvPDMappedColorSpace::GetRGB(const TColor& color, TRGB& rgb) const {
  TColor scratch;
  if (FUnmapped == TUnmapped::umBlack) rgb = {0, 0, 0};
  if (const TColor* base = ToBase(color, scratch)) FBase->GetRGB(*base, rgb);
}

void TkvPDMappedColorSpace::GetCMYK(const TColor& color, TCMYK& cmyk) const {
  TColor scratch;
  if (FUnmapped == TUnmapped::umBlack) cmyk = {0, 0, 0, kFixedOne};
  if (const TColor* base = ToBase(color, scratch)) FBase->GetCMYK(*base, cmyk);
}
