#include "content/PDICCBasedColorSpace.h"

#include <string>

#include "content/PDDeviceCMYKColorSpace.h"
#include "content/PDDeviceGrayColorSpace.h"
#include "content/PDDeviceRGBColorSpace.h"
#include "content/PDFunction.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"

namespace {

// The device space "Alternate" names; any other name (or none) gives way to the device
// space with this many components.
std::unique_ptr<TkvPDColorSpace> AlternateFor(std::string name, int components) {
  if (name != "DeviceGray" && name != "DeviceRGB" && name != "DeviceCMYK") {
    name = components == 1   ? "DeviceGray"
           : components == 3 ? "DeviceRGB"
           : components == 4 ? "DeviceCMYK"
                             : "";
  }
  if (name == "DeviceGray") return std::make_unique<TkvPDDeviceGrayColorSpace>();
  if (name == "DeviceRGB") return std::make_unique<TkvPDDeviceRGBColorSpace>();
  if (name == "DeviceCMYK") return std::make_unique<TkvPDDeviceCMYKColorSpace>();
  return nullptr;
}

}  // namespace

TkvPDICCBasedColorSpace::TkvPDICCBasedColorSpace(const TkvPDArray& array)
    : TkvPDMappedColorSpace(&array, TUnmapped::umBlack) {
  for (auto& range : FRanges) range = {0.0, 1.0};
  const TkvPDBaseObject* stream = array.Get(1);
  if (stream && stream->IsStream()) Load(*static_cast<const TkvPDStream*>(stream)->Dict());
}

TkvPDICCBasedColorSpace::TkvPDICCBasedColorSpace(const TkvPDICCBasedColorSpace& other)
    : TkvPDMappedColorSpace(other), FComponents(other.FComponents), FRanges(other.FRanges) {}

// "N" that is present but not a number leaves the space without components or alternate.
// Without "N" the named alternate gives the number of components.
void TkvPDICCBasedColorSpace::Load(const TkvPDDictionary& dict) {
  const TkvPDBaseObject* n = dict.Lookup("N");
  double count = 0.0;
  if (n && !TkvPDFunction::NumberValue(n, count)) return;
  if (count > kMaxComponents) count = kMaxComponents;
  FComponents = count > 0.0 ? static_cast<int>(count) : 0;
  FBase = AlternateFor(dict.LookupName("Alternate"), FComponents);
  if (!n && FBase) FComponents = FBase->GetComponentCount();
  ReadRanges(dict);
}

void TkvPDICCBasedColorSpace::ReadRanges(const TkvPDDictionary& dict) {
  const TkvPDBaseObject* object = dict.Lookup("Range");
  if (!object || !object->IsArray()) return;
  double values[2 * kMaxComponents];
  if (!TkvPDFunction::ReadNumbers(static_cast<const TkvPDArray&>(*object), 2 * FComponents,
                                  values)) {
    return;
  }
  for (int i = 0; i < FComponents; ++i) FRanges[i] = {values[2 * i], values[2 * i + 1]};
}

void TkvPDICCBasedColorSpace::GetDefaultColor(TColor& color) const {
  for (int i = 0; i < FComponents; ++i) {
    double low = FRanges[i][0], high = FRanges[i][1];
    color[i] = ToFixed(low > 0.0 ? low : high >= 0.0 ? 0.0 : high);
  }
}

void TkvPDICCBasedColorSpace::GetDefaultDecode(TDecode& low, TDecode& span, int maxValue) const {
  TkvPDColorSpace::GetDefaultDecode(low, span, maxValue);
  if (FBase) FBase->GetDefaultDecode(low, span, maxValue);
}

bool TkvPDICCBasedColorSpace::ToBase(const TColor& color, TColor& base) const {
  base = color;
  return FBase != nullptr;
}

std::unique_ptr<TkvPDColorSpace> TkvPDICCBasedColorSpace::Copy() const {
  return std::make_unique<TkvPDICCBasedColorSpace>(*this);
}
