#include "content/PDDeviceNColorSpace.h"

#include <algorithm>

#include "objects/PDArray.h"
#include "objects/PDName.h"

TkvPDDeviceNColorSpace::TkvPDDeviceNColorSpace(const TkvPDArray& array, int depth)
    : TkvPDMappedColorSpace(&array, TUnmapped::umUnchanged) {
  if (array.Count() != 4 && array.Count() != 5) return;
  if (!ReadColorants(array.Get(1))) return;
  FBase = ParseNested(array.Get(2), depth + 1);
  FTintTransform = CreateFunction(array.Get(3));
  if (!FTintTransform) FBase.reset();
}

TkvPDDeviceNColorSpace::TkvPDDeviceNColorSpace(const TkvPDDeviceNColorSpace& other)
    : TkvPDMappedColorSpace(other),
      FColorants(other.FColorants),
      FTintTransform(other.FTintTransform ? other.FTintTransform->Copy() : nullptr) {}

// The names up to the first item that is not a name (at most 32); true when every item
// was taken, which the alternate requires.
bool TkvPDDeviceNColorSpace::ReadColorants(const TkvPDBaseObject* names) {
  if (!names || !names->IsArray()) return false;
  const auto& array = static_cast<const TkvPDArray&>(*names);
  for (int i = 0; i < array.Count(); ++i) {
    const TkvPDBaseObject* name = array.Get(i);
    if (!name || !name->IsName() || i == kMaxComponents) return false;
    FColorants.push_back(static_cast<const TkvPDName*>(name)->Value());
  }
  return true;
}

void TkvPDDeviceNColorSpace::GetDefaultColor(TColor& color) const {
  std::fill_n(color.begin(), FColorants.size(), kFixedOne);
}

bool TkvPDDeviceNColorSpace::ToBase(const TColor& color, TColor& alternate) const {
  if (!FBase) return false;
  TkvPDFunction::TValues in{}, out{};
  for (size_t i = 0; i < FColorants.size(); ++i) in[i] = FromFixed(color[i]);
  FTintTransform->Evaluate(in, out);
  alternate = {};
  int outputs = std::min(FTintTransform->OutputCount(), kMaxComponents);
  for (int k = 0; k < outputs; ++k) alternate[k] = ToFixed(out[k]);
  return true;
}

std::unique_ptr<TkvPDColorSpace> TkvPDDeviceNColorSpace::Copy() const {
  return std::make_unique<TkvPDDeviceNColorSpace>(*this);
}
