#include "content/PDShading.h"

#include <algorithm>

#include "content/PDFunctionShading.h"
#include "content/PDGradientShading.h"
#include "content/PDMeshShading.h"
#include "content/PDResource.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"

namespace {

// The space under /ColorSpace: a definition, or a name the resources know. A Pattern
// space cannot colour a shading.
std::shared_ptr<const TkvPDColorSpace> ShadingSpace(TkvPDBaseObject* object,
                                                    TkvPDResource* resources) {
  if (!object) return nullptr;
  std::shared_ptr<const TkvPDColorSpace> space = ParseColorSpace(object);
  if (!space && object->IsName() && resources) {
    space = resources->FindColorSpace(static_cast<TkvPDName*>(object)->Value());
  }
  if (!space || space->GetFamily() == TkvPDColorSpaceFamily::cfPattern) return nullptr;
  int components = space->GetComponentCount();
  if (components < 1 || components > TkvPDColorSpace::kMaxComponents) return nullptr;
  return space;
}

}  // namespace

TkvPDShading::TkvPDShading(TkvPDShadingType type, std::shared_ptr<const TkvPDColorSpace> space)
    : FType(type), FColorSpace(std::move(space)) {}

TkvPDShading::~TkvPDShading() = default;

std::unique_ptr<TkvPDShading> TkvPDShading::Create(TkvPDBaseObject* object,
                                                   TkvPDResource* resources) {
  TkvPDStream* stream = object && object->IsStream() ? static_cast<TkvPDStream*>(object) : nullptr;
  TkvPDDictionary* dict = stream                             ? stream->Dict()
                          : object && object->IsDictionary() ? static_cast<TkvPDDictionary*>(object)
                                                             : nullptr;
  if (!dict) return nullptr;
  int32_t type = dict->LookupInt("ShadingType", 0);
  std::shared_ptr<const TkvPDColorSpace> space =
      ShadingSpace(dict->Lookup("ColorSpace"), resources);
  if (!space) return nullptr;
  std::unique_ptr<TkvPDShading> shading;
  switch (type) {
    case 1:
      shading = TkvPDFunctionShading::Read(*dict, std::move(space));
      break;
    case 2:
    case 3:
      shading = TkvPDGradientShading::Read(*dict, type == 3, std::move(space));
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      if (stream) {
        shading =
            TkvPDMeshShading::Read(*stream, static_cast<TkvPDShadingType>(type), std::move(space));
      }
      break;
    default:
      break;
  }
  return shading;
}

int TkvPDShading::ValueCount() const {
  if (HasFunction()) return FInputs;
  return FColorSpace->GetComponentCount();
}

TkvPDShading::TRGB TkvPDShading::ColorOf(const TValues& values) const {
  int components = FColorSpace->GetComponentCount();
  TkvPDColorSpace::TColor color{};
  if (FFunctions.empty()) {
    for (int i = 0; i < components; ++i) color[i] = TkvPDColorSpace::ToFixed(values[i]);
  } else if (FFunctions.size() == 1) {
    TkvPDFunction::TValues out{};
    FFunctions.front()->Evaluate(values, out);
    int outputs = std::min(components, FFunctions.front()->OutputCount());
    for (int i = 0; i < outputs; ++i) color[i] = TkvPDColorSpace::ToFixed(out[i]);
  } else {
    // One function per component.
    int count = std::min(components, static_cast<int>(FFunctions.size()));
    for (int i = 0; i < count; ++i) {
      TkvPDFunction::TValues out{};
      FFunctions[static_cast<size_t>(i)]->Evaluate(values, out);
      color[i] = TkvPDColorSpace::ToFixed(out[0]);
    }
  }
  TRGB rgb{};
  FColorSpace->GetRGB(color, rgb);
  return rgb;
}

bool TkvPDShading::ReadCommon(const TkvPDDictionary& dict, int inputs) {
  FInputs = inputs;
  if (TkvPDBaseObject* function = dict.Lookup("Function")) {
    if (function->IsArray()) {
      auto& array = static_cast<TkvPDArray&>(*function);
      if (array.Count() < 1 || array.Count() > kMaxValues) return false;
      for (int i = 0; i < array.Count(); ++i) {
        std::unique_ptr<TkvPDFunction> part = CreateFunction(array.Get(i));
        if (!part || part->OutputCount() < 1) return false;
        FFunctions.push_back(std::move(part));
      }
    } else {
      std::unique_ptr<TkvPDFunction> single = CreateFunction(function);
      if (!single) return false;
      FFunctions.push_back(std::move(single));
    }
    // Functions without /Domain report no inputs; the shading decides how many they get.
    for (const auto& f : FFunctions) {
      if (f->InputCount() != 0 && f->InputCount() != inputs) return false;
    }
  }
  int components = FColorSpace->GetComponentCount();
  double values[kMaxValues];
  if (ReadNumbers(dict, "Background", components, values)) {
    TkvPDColorSpace::TColor color{};
    for (int i = 0; i < components; ++i) color[i] = TkvPDColorSpace::ToFixed(values[i]);
    TRGB rgb{};
    FColorSpace->GetRGB(color, rgb);
    FBackground = rgb;
  }
  double box[4];
  if (ReadNumbers(dict, "BBox", 4, box)) {
    FBBox = std::array<double, 4>{std::min(box[0], box[2]), std::min(box[1], box[3]),
                                  std::max(box[0], box[2]), std::max(box[1], box[3])};
  }
  return true;
}

bool TkvPDShading::ReadNumbers(const TkvPDDictionary& dict, const char* key, int count,
                               double* values) {
  TkvPDBaseObject* object = dict.Lookup(key);
  if (!object || !object->IsArray()) return false;
  auto& array = static_cast<TkvPDArray&>(*object);
  return array.Count() >= count && TkvPDFunction::ReadNumbers(array, count, values);
}
