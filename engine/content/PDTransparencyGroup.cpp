#include "content/PDTransparencyGroup.h"

#include "objects/PDBoolean.h"
#include "objects/PDDictionary.h"

namespace {

bool Flag(const TkvPDDictionary& dict, const char* key) {
  const TkvPDBaseObject* value = dict.Lookup(key);
  return value && value->IsBoolean() && static_cast<const TkvPDBoolean*>(value)->Value();
}

}  // namespace

std::optional<TkvPDTransparencyGroup> TkvPDTransparencyGroup::Of(const TkvPDDictionary* dict) {
  const TkvPDBaseObject* entry = dict ? dict->Lookup("Group") : nullptr;
  if (!entry || !entry->IsDictionary()) return std::nullopt;
  const auto& group = static_cast<const TkvPDDictionary&>(*entry);
  if (group.LookupName("S") != "Transparency") return std::nullopt;
  TkvPDTransparencyGroup result;
  result.FIsolated = Flag(group, "I");
  result.FKnockout = Flag(group, "K");
  result.FSpace = ParseColorSpace(group.Lookup("CS"));
  return result;
}
