#include "content/PDSeparationColorSpace.h"

#include <algorithm>

#include "objects/PDArray.h"
#include "objects/PDName.h"

TkvPDSeparationColorSpace::TkvPDSeparationColorSpace(const TkvPDArray& array, int depth)
    : TkvPDMappedColorSpace(&array, TUnmapped::umBlack) {
  const TkvPDBaseObject* name = array.Get(1);
  if (array.Count() != 4 || !name || !name->IsName()) return;
  FColorant = static_cast<const TkvPDName*>(name)->Value();
  FBase = ParseNested(array.Get(2), depth + 1);
  if (FBase) FTintTransform = CreateFunction(array.Get(3));
}

TkvPDSeparationColorSpace::TkvPDSeparationColorSpace(const TkvPDSeparationColorSpace& other)
    : TkvPDMappedColorSpace(other),
      FColorant(other.FColorant),
      FTintTransform(other.FTintTransform ? other.FTintTransform->Copy() : nullptr) {}

void TkvPDSeparationColorSpace::GetDefaultColor(TColor& color) const {
  color[0] = kFixedOne;
  bool process = FColorant == "Black" || FColorant == "Cyan" || FColorant == "Magenta" ||
                 FColorant == "Yellow";
  if (!FTintTransform && process && FBase &&
      FBase->GetFamily() == TkvPDColorSpaceFamily::cfDeviceCMYK) {
    FBase->GetDefaultColor(color);
  }
}

bool TkvPDSeparationColorSpace::ToBase(const TColor& color, TColor& alternate) const {
  if (!FBase) return false;
  alternate = {};
  if (FTintTransform) {
    TkvPDFunction::TValues in{}, out{};
    in[0] = FromFixed(color[0]);
    FTintTransform->Evaluate(in, out);
    int outputs = std::min(FTintTransform->OutputCount(), kMaxComponents);
    for (int k = 0; k < outputs; ++k) alternate[k] = ToFixed(out[k]);
  } else {
    FBase->GetDefaultColor(alternate);
    if (FColorant == "Black") alternate[3] = color[0];
  }
  return true;
}

std::unique_ptr<TkvPDColorSpace> TkvPDSeparationColorSpace::Copy() const {
  return std::make_unique<TkvPDSeparationColorSpace>(*this);
}
