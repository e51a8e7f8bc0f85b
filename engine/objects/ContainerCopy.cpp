#include "objects/ContainerCopy.h"

#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDObjectLookup.h"

std::unique_ptr<TkvPDBaseObject> DeepCopyFor(const TkvPDBaseObject& source,
                                             TkvPDObjectLookup* doc) {
  std::unique_ptr<TkvPDBaseObject> copy;
  if (source.IsArray()) {
    copy = std::make_unique<TkvPDArray>(doc);
  } else if (source.IsDictionary()) {
    copy = std::make_unique<TkvPDDictionary>(doc);
  } else {
    return source.Clone();
  }
  copy->Assign(source);
  return copy;
}

void CollectRefsOf(TkvPDBaseObject* value, std::vector<TkvPDIndirectRef*>& list) {
  if (!value) return;
  if (value->IsIndirectRef()) {
    list.push_back(static_cast<TkvPDIndirectRef*>(value));
  } else if (value->IsArray()) {
    static_cast<TkvPDArray*>(value)->CollectRefs(list);
  } else if (value->IsDictionary()) {
    static_cast<TkvPDDictionary*>(value)->CollectRefs(list);
  }
}

TkvPDBaseObject* FollowRef(TkvPDBaseObject* value, TkvPDObjectLookup* doc) {
  if (value && value->IsIndirectRef() && doc) return doc->GetObject(value->ObjNum());
  return value;
}
