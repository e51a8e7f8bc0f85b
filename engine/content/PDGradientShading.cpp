#include "content/PDGradientShading.h"

#include <cmath>

#include "objects/PDArray.h"
#include "objects/PDBoolean.h"
#include "objects/PDDictionary.h"

std::unique_ptr<TkvPDGradientShading> TkvPDGradientShading::Read(
    const TkvPDDictionary& dict, bool radial, std::shared_ptr<const TkvPDColorSpace> space) {
  std::unique_ptr<TkvPDGradientShading> shading(new TkvPDGradientShading(radial, std::move(space)));
  if (!shading->ReadCommon(dict, 1) || !shading->HasFunction()) return nullptr;
  int count = radial ? 6 : 4;
  if (!ReadNumbers(dict, "Coords", count, shading->FCoords.data())) return nullptr;
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(shading->FCoords[static_cast<size_t>(i)])) return nullptr;
  }
  double domain[2];
  if (ReadNumbers(dict, "Domain", 2, domain)) shading->FDomain = {domain[0], domain[1]};
  TkvPDBaseObject* extend = dict.Lookup("Extend");
  if (extend && extend->IsArray()) {
    auto& array = static_cast<TkvPDArray&>(*extend);
    for (int i = 0; i < 2; ++i) {
      TkvPDBaseObject* flag = array.Get(i);
      shading->FExtend[static_cast<size_t>(i)] =
          flag && flag->IsBoolean() && static_cast<TkvPDBoolean*>(flag)->Value();
    }
  }
  return shading;
}
