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
    : TkvPDColorSpace(&array) {
  for (auto& range : FRanges) range = {0.0, 1.0};
  const TkvPDBaseObject* stream = array.Get(1);
  if (stream && stream->IsStream()) Load(*static_cast<const TkvPDStream*>(stream)->Dict());
}

TkvPDICCBasedColorSpace::TkvPDICCBasedColorSpace(const TkvPDICCBasedColorSpace& other)
    : TkvPDColorSpace(other),
      FComponents(other.FComponents),
      FAlternate(other.FAlternate ? other.FAlternate->Copy() : nullptr),
      FRanges(other.FRanges) {}

// "N" that is present but not a number leaves the space without components or alternate.
// Without "N" the named alternate gives the number of components.
void TkvPDICCBasedColorSpace::Load(const TkvPDDictionary& dict) {
  const TkvPDBaseObject* n = dict.Lookup("N");
  double count = 0.0;
  if (n && !TkvPDFunction::NumberValue(n, count)) return;
  if (count > kMaxComponents) count = kMaxComponents;
  FComponents = count > 0.0 ? static_cast<int>(count) : 0;
  FAlternate = AlternateFor(dict.LookupName("Alternate"), FComponents);
  if (!n && FAlternate) FComponents = FAlternate->GetComponentCount();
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
  if (FAlternate) FAlternate->GetDefaultDecode(low, span, maxValue);
}

void TkvPDICCBasedColorSpace::GetGray(const TColor& color, int32_t& gray) const {
  gray = 0;
  if (FAlternate) FAlternate->GetGray(color, gray);
}

void TkvPDICCBasedColorSpace::GetRGB(const TColor& color, TRGB& rgb) const {
  rgb = {0, 0, 0};
  if (FAlternate) FAlternate->GetRGB(color, rgb);
}

void TkvPDICCBasedColorSpace::GetCMYK(const TColor& color, TCMYK& cmyk) const {
  cmyk = {0, 0, 0, kFixedOne};
  if (FAlternate) FAlternate->GetCMYK(color, cmyk);
}

std::unique_ptr<TkvPDColorSpace> TkvPDICCBasedColorSpace::Copy() const {
  return std::make_unique<TkvPDICCBasedColorSpace>(*this);
}
