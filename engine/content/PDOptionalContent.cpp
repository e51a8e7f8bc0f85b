#include "content/PDOptionalContent.h"

#include <string>
#include <vector>

#include "document/PDCatalog.h"
#include "document/PDDocument.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDName.h"

namespace {

const TkvPDDictionary* AsDictionary(const TkvPDBaseObject* object) {
  return object && object->IsDictionary() ? static_cast<const TkvPDDictionary*>(object) : nullptr;
}

}  // namespace

TkvPDOptionalContent::TkvPDOptionalContent(TkvPDDocument* document) {
  TkvPDCatalog* catalog = document ? document->Catalog() : nullptr;
  const TkvPDDictionary* root = catalog ? catalog->Dict() : nullptr;
  const TkvPDDictionary* properties = AsDictionary(root ? root->Lookup("OCProperties") : nullptr);
  const TkvPDDictionary* config = AsDictionary(properties ? properties->Lookup("D") : nullptr);
  if (!config) return;
  FAllOff = config->LookupName("BaseState") == "OFF";
  ReadNumbers(config->Lookup("ON"), FOn);
  ReadNumbers(config->Lookup("OFF"), FOff);
}

void TkvPDOptionalContent::ReadNumbers(const TkvPDBaseObject* array,
                                       std::unordered_set<int32_t>& numbers) {
  if (!array || !array->IsArray()) return;
  const auto& list = static_cast<const TkvPDArray&>(*array);
  for (int i = 0; i < list.Count(); ++i) {
    const TkvPDBaseObject* item = list.GetNF(i);
    if (item && item->IsIndirectRef()) numbers.insert(item->ObjNum());
  }
}

bool TkvPDOptionalContent::IsVisible(const TkvPDBaseObject* oc) const {
  const TkvPDDictionary* dict = AsDictionary(oc);
  if (!dict) return true;
  if (dict->LookupName("Type") == "OCMD") return MembershipVisible(*dict);
  return GroupOn(*dict);
}

bool TkvPDOptionalContent::GroupOn(const TkvPDDictionary& group) const {
  int32_t number = group.ObjNum();
  if (number < 0) return true;
  return FAllOff ? FOn.count(number) > 0 : FOff.count(number) == 0;
}

// /VE decides when present; else the groups of /OCGs under the policy /P (AnyOn when
// absent). A membership without groups is visible.
bool TkvPDOptionalContent::MembershipVisible(const TkvPDDictionary& membership) const {
  if (const TkvPDBaseObject* expression = membership.Lookup("VE")) {
    int terms = kMaxExpressionTerms;
    if (expression->IsArray()) return ExpressionVisible(expression, 0, terms);
  }
  std::vector<const TkvPDDictionary*> groups;
  const TkvPDBaseObject* ocgs = membership.Lookup("OCGs");
  if (const TkvPDDictionary* single = AsDictionary(ocgs)) {
    groups.push_back(single);
  } else if (ocgs && ocgs->IsArray()) {
    const auto& list = static_cast<const TkvPDArray&>(*ocgs);
    for (int i = 0; i < list.Count(); ++i) {
      if (const TkvPDDictionary* group = AsDictionary(list.Get(i))) groups.push_back(group);
    }
  }
  if (groups.empty()) return true;
  size_t on = 0;
  for (const TkvPDDictionary* group : groups) on += GroupOn(*group);
  std::string policy = membership.LookupName("P");
  if (policy == "AllOn") return on == groups.size();
  if (policy == "AnyOff") return on < groups.size();
  if (policy == "AllOff") return on == 0;
  return on > 0;
}

// [/And e ...], [/Or e ...], [/Not e]; each e a group or another expression.
bool TkvPDOptionalContent::ExpressionVisible(const TkvPDBaseObject* expression, int depth,
                                             int& terms) const {
  if (--terms < 0) return true;
  if (const TkvPDDictionary* group = AsDictionary(expression)) return GroupOn(*group);
  if (!expression || !expression->IsArray() || depth > kMaxExpressionDepth) return true;
  const auto& list = static_cast<const TkvPDArray&>(*expression);
  const TkvPDBaseObject* op = list.Get(0);
  if (!op || !op->IsName() || list.Count() < 2) return true;
  const std::string& name = static_cast<const TkvPDName*>(op)->Value();
  if (name == "Not") return !ExpressionVisible(list.Get(1), depth + 1, terms);
  bool all = name == "And";
  if (!all && name != "Or") return true;
  for (int i = 1; i < list.Count(); ++i) {
    bool visible = ExpressionVisible(list.Get(i), depth + 1, terms);
    if (all && !visible) return false;
    if (!all && visible) return true;
  }
  return all;
}
