#include "content/PDSoftMask.h"

#include <algorithm>
#include <cmath>

#include "content/PDDeviceCMYKColorSpace.h"
#include "content/PDDeviceGrayColorSpace.h"
#include "content/PDDeviceRGBColorSpace.h"
#include "content/PDForm.h"
#include "content/PDFunction.h"
#include "content/PDTransparencyGroup.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"

TkvPDSoftMask::~TkvPDSoftMask() = default;

std::shared_ptr<const TkvPDSoftMask> TkvPDSoftMask::Read(TkvPDBaseObject* smask,
                                                         TkvPDDocument* document,
                                                         TkvPDBaseDoc* baseDoc,
                                                         TkvPDResource* owner,
                                                         const TkvPDMatrix& ctm) {
  if (!smask || !smask->IsDictionary()) return nullptr;
  auto& dict = static_cast<TkvPDDictionary&>(*smask);
  std::string kind = dict.LookupName("S");
  TkvPDBaseObject* group = dict.Lookup("G");
  if ((kind != "Luminosity" && kind != "Alpha") || !group || !group->IsStream()) return nullptr;
  std::shared_ptr<TkvPDSoftMask> mask(new TkvPDSoftMask());
  mask->FLuminosity = kind == "Luminosity";
  mask->FGroup = std::make_unique<TkvPDForm>(group, document, baseDoc, owner, "");
  mask->FPlacement = ctm;
  mask->ReadBackdrop(dict.Lookup("BC"));
  mask->ReadTransfer(dict.Lookup("TR"));
  return mask;
}

// /BC is given in the group's colour space; without one, the number of components says
// which device space.
void TkvPDSoftMask::ReadBackdrop(const TkvPDBaseObject* bc) {
  if (!bc || !bc->IsArray()) return;
  const auto& values = static_cast<const TkvPDArray&>(*bc);
  auto group = TkvPDTransparencyGroup::Of(FGroup->Dict());
  std::unique_ptr<TkvPDColorSpace> fallback;
  const TkvPDColorSpace* space = group ? group->Space() : nullptr;
  if (!space) {
    if (values.Count() == 1) fallback = std::make_unique<TkvPDDeviceGrayColorSpace>();
    if (values.Count() == 3) fallback = std::make_unique<TkvPDDeviceRGBColorSpace>();
    if (values.Count() == 4) fallback = std::make_unique<TkvPDDeviceCMYKColorSpace>();
    space = fallback.get();
  }
  if (!space || space->GetComponentCount() != values.Count()) return;
  double numbers[TkvPDColorSpace::kMaxComponents];
  if (!TkvPDFunction::ReadNumbers(values, values.Count(), numbers)) return;
  TkvPDColorSpace::TColor color{};
  for (int i = 0; i < values.Count(); ++i) color[i] = TkvPDColorSpace::ToFixed(numbers[i]);
  space->GetRGB(color, FBackdrop);
}

void TkvPDSoftMask::ReadTransfer(TkvPDBaseObject* tr) {
  if (!tr || tr->IsNameEqual("Identity")) return;
  std::unique_ptr<TkvPDFunction> function = CreateFunction(tr);
  if (!function) return;
  FTransfer.resize(256);
  TkvPDFunction::TValues in{}, out{};
  for (int i = 0; i < 256; ++i) {
    in[0] = i / 255.0;
    function->Evaluate(in, out);
    double v = std::isnan(out[0]) ? 0 : std::clamp(out[0], 0.0, 1.0);
    FTransfer[static_cast<size_t>(i)] = static_cast<uint8_t>(std::lround(v * 255));
  }
}
