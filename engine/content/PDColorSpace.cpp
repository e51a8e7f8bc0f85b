#include "content/PDColorSpace.h"

#include <cmath>
#include <string_view>

#include "content/PDCalGrayColorSpace.h"
#include "content/PDCalRGBColorSpace.h"
#include "content/PDDeviceCMYKColorSpace.h"
#include "content/PDDeviceGrayColorSpace.h"
#include "content/PDDeviceNColorSpace.h"
#include "content/PDDeviceRGBColorSpace.h"
#include "content/PDFunction.h"
#include "content/PDICCBasedColorSpace.h"
#include "content/PDIndexedColorSpace.h"
#include "content/PDLabColorSpace.h"
#include "content/PDPatternColorSpace.h"
#include "content/PDSeparationColorSpace.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDName.h"

namespace {

// The device space a name stands for (full or abbreviated), or nullptr.
std::unique_ptr<TkvPDColorSpace> DeviceSpace(std::string_view name, const TkvPDBaseObject* object) {
  if (name == "DeviceGray" || name == "G") {
    return std::make_unique<TkvPDDeviceGrayColorSpace>(object);
  }
  if (name == "DeviceRGB" || name == "RGB") {
    return std::make_unique<TkvPDDeviceRGBColorSpace>(object);
  }
  if (name == "DeviceCMYK" || name == "CMYK") {
    return std::make_unique<TkvPDDeviceCMYKColorSpace>(object);
  }
  return nullptr;
}

std::unique_ptr<TkvPDColorSpace> FamilySpace(const TkvPDArray& array, int depth) {
  const TkvPDBaseObject* first = array.Get(0);
  if (!first || !first->IsName()) return nullptr;
  const std::string& family = static_cast<const TkvPDName*>(first)->Value();
  if (auto device = DeviceSpace(family, &array)) return device;
  if (family == "CalRGB") return std::make_unique<TkvPDCalRGBColorSpace>(array);
  if (family == "CalGray") return std::make_unique<TkvPDCalGrayColorSpace>(array);
  if (family == "Lab") return std::make_unique<TkvPDLabColorSpace>(array);
  if (family == "ICCBased") return std::make_unique<TkvPDICCBasedColorSpace>(array);
  if (family == "Indexed" || family == "I") {
    return std::make_unique<TkvPDIndexedColorSpace>(array, depth);
  }
  if (family == "Separation") return std::make_unique<TkvPDSeparationColorSpace>(array, depth);
  if (family == "DeviceN") return std::make_unique<TkvPDDeviceNColorSpace>(array, depth);
  if (family == "Pattern") return std::make_unique<TkvPDPatternColorSpace>(&array);
  return nullptr;
}

std::unique_ptr<TkvPDColorSpace> BuildSpace(TkvPDBaseObject* object, int depth) {
  if (!object || depth > TkvPDColorSpace::kMaxNesting) return nullptr;
  if (object->IsName()) return DeviceSpace(static_cast<TkvPDName*>(object)->Value(), object);
  if (object->IsArray()) return FamilySpace(static_cast<const TkvPDArray&>(*object), depth);
  return nullptr;
}

}  // namespace

TkvPDColorSpace::TkvPDColorSpace(const TkvPDBaseObject* object)
    : TkvPDElement(nullptr, nullptr, nullptr), FObject(object ? object->Clone() : nullptr) {}

TkvPDColorSpace::TkvPDColorSpace(const TkvPDColorSpace& other)
    : TkvPDElement(other),
      FObject(other.FObject ? other.FObject->Clone() : nullptr),
      FResourceName(other.FResourceName) {}

void TkvPDColorSpace::GetDefaultDecode(TDecode& low, TDecode& span, int) const {
  for (int i = 0; i < GetComponentCount(); ++i) {
    low[i] = 0.0;
    span[i] = 1.0;
  }
}

int32_t TkvPDColorSpace::ToFixed(double x) {
  double scaled = x * 65536.0;
  if (std::isnan(scaled)) return 0;
  if (scaled <= INT32_MIN) return INT32_MIN;
  if (scaled >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(scaled);  // toward zero, without a call to trunc
}

int32_t TkvPDColorSpace::ClampFixed(int64_t v) {
  if (v < 0) return 0;
  if (v > kFixedOne) return kFixedOne;
  return static_cast<int32_t>(v);
}

double TkvPDColorSpace::Clamp01(double x) {
  if (!(x > 0.0)) return 0.0;
  return x > 1.0 ? 1.0 : x;
}

int64_t TkvPDColorSpace::Round(double x) {
  // Far beyond any colour value, but inside int64 so the conversion is defined.
  constexpr double kLimit = 9.0e18;
  if (std::isnan(x)) return 0;
  if (x < -kLimit) x = -kLimit;
  if (x > kLimit) x = kLimit;
  return static_cast<int64_t>(std::nearbyint(x));
}

std::unique_ptr<TkvPDColorSpace> TkvPDColorSpace::ParseNested(TkvPDBaseObject* object, int depth) {
  return BuildSpace(object, depth);
}

TkvPDDictionary* TkvPDColorSpace::ParameterDict(const TkvPDBaseObject* object) {
  if (!object || !object->IsArray()) return nullptr;
  TkvPDBaseObject* item = static_cast<const TkvPDArray*>(object)->Get(1);
  return item && item->IsDictionary() ? static_cast<TkvPDDictionary*>(item) : nullptr;
}

void TkvPDColorSpace::ReadNumberArray(const TkvPDDictionary* dict, const char* key, int count,
                                      double* values) {
  const TkvPDBaseObject* object = dict ? dict->Lookup(key) : nullptr;
  if (!object || !object->IsArray()) return;
  const auto& array = static_cast<const TkvPDArray&>(*object);
  double read[kMaxComponents * 2];
  if (array.Count() != count || count > kMaxComponents * 2) return;
  if (!TkvPDFunction::ReadNumbers(array, count, read)) return;
  for (int i = 0; i < count; ++i) values[i] = read[i];
}

std::unique_ptr<TkvPDColorSpace> ParseColorSpace(TkvPDBaseObject* object,
                                                 const std::string& resourceName) {
  std::unique_ptr<TkvPDColorSpace> space = BuildSpace(object, 0);
  if (space) space->SetResourceName(resourceName);
  return space;
}
