#include "objects/PDDictionary.h"

#include "objects/ContainerCopy.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDNull.h"
#include "objects/PDReal.h"
#include "objects/PDString.h"
#include "objects/PDWriteContext.h"
#include "streams/Stream.h"

TkvPDDictionary::TkvPDDictionary(TkvPDObjectLookup* doc)
    : FStore(TkvRefPtr<TkvDict>::Adopt(new TkvDict(doc))) {
  SetModified(true);
}

TkvPDDictionary::TkvPDDictionary(TkvPDObjectLookup* doc, int32_t objNum, int32_t genNum)
    : TkvPDDictionary(doc) {
  SetNumbers(objNum, genNum);
}

std::string TkvPDDictionary::KeyAt(int i) const {
  if (i < 0 || i >= Count()) return {};
  return FStore->At(i).Key;
}

TkvPDBaseObject* TkvPDDictionary::ValueAtNF(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return FStore->At(i).Value.get();
}

TkvPDBaseObject* TkvPDDictionary::ValueAt(int i) const {
  return FollowRef(ValueAtNF(i), Doc());
}

TkvPDBaseObject* TkvPDDictionary::LookupNF(std::string_view key) const {
  int i = FStore->Find(key);
  return i < 0 ? nullptr : FStore->At(i).Value.get();
}

TkvPDBaseObject* TkvPDDictionary::Lookup(std::string_view key) const {
  return FollowRef(LookupNF(key), Doc());
}

std::unique_ptr<TkvPDBaseObject> TkvPDDictionary::LookupCopy(std::string_view key) const {
  TkvPDBaseObject* value = Lookup(key);
  if (!value) return std::make_unique<TkvPDNull>();
  return value->Clone();
}

void TkvPDDictionary::Add(std::string key, std::unique_ptr<TkvPDBaseObject> value) {
  FStore->Add(std::move(key), std::move(value));
  SetModified(true);
}

void TkvPDDictionary::SetValue(std::string key, std::unique_ptr<TkvPDBaseObject> value) {
  Remove(key);
  Add(std::move(key), std::move(value));
}

void TkvPDDictionary::Remove(std::string_view key) {
  int i = FStore->Find(key);
  if (i < 0) return;
  FStore->RemoveAt(i);
  SetModified(true);
}

bool TkvPDDictionary::IsDictionaryOfType(std::string_view type) const {
  TkvPDBaseObject* value = LookupNF("Type");
  return value && value->IsName() && static_cast<TkvPDName*>(value)->Value() == type;
}

void TkvPDDictionary::CollectRefs(std::vector<TkvPDIndirectRef*>& list) const {
  for (int i = 0; i < Count(); ++i) CollectRefsOf(FStore->At(i).Value.get(), list);
}

int32_t TkvPDDictionary::LookupInt(std::string_view key, int32_t fallback) const {
  TkvPDBaseObject* value = Lookup(key);
  return value && value->IsInteger() ? static_cast<TkvPDInteger*>(value)->Value() : fallback;
}

double TkvPDDictionary::LookupNumber(std::string_view key, double fallback) const {
  TkvPDBaseObject* value = Lookup(key);
  if (value && value->IsInteger()) return static_cast<TkvPDInteger*>(value)->Value();
  if (value && value->IsReal()) return static_cast<double>(static_cast<TkvPDReal*>(value)->Value());
  return fallback;
}

std::string TkvPDDictionary::LookupName(std::string_view key) const {
  TkvPDBaseObject* value = Lookup(key);
  return value && value->IsName() ? static_cast<TkvPDName*>(value)->Value() : std::string();
}

std::unique_ptr<TkvPDBaseObject> TkvPDDictionary::Clone() const {
  auto copy = std::make_unique<TkvPDDictionary>(Doc(), ObjNum(), GenNum());
  for (int i = 0; i < Count(); ++i) {
    copy->FStore->Add(FStore->At(i).Key, FStore->At(i).Value->Clone());
  }
  copy->FStore->EnsureSorted();
  return copy;
}

void TkvPDDictionary::Assign(const TkvPDBaseObject& source) {
  if (!source.IsDictionary()) return;
  CopyNumbers(source);
  const auto& dict = static_cast<const TkvPDDictionary&>(source);
  auto store = TkvRefPtr<TkvDict>::Adopt(new TkvDict(Doc()));
  for (int i = 0; i < dict.Count(); ++i) {
    store->Add(dict.FStore->At(i).Key, DeepCopyFor(*dict.FStore->At(i).Value, Doc()));
  }
  FStore = std::move(store);
}

int64_t TkvPDDictionary::WriteTo(TkvStream* target, TkvPDWriteContext* context) {
  TkvPDObjectId id = WrittenId(context);
  int64_t n = WriteObjHeader(target, id);
  n += target->WriteString("<<");
  for (int i = 0; i < Count(); ++i) {
    const std::string& key = FStore->At(i).Key;
    TkvPDBaseObject* value = FStore->At(i).Value.get();
    // Keys are names: a blank or a "#" in one must be escaped like in any other name.
    std::string head = "/";
    head += TkvPDName::EncodeEscapes(key);
    head += ' ';
    n += target->WriteString(head);
    n += value->IsString() ? static_cast<TkvPDString*>(value)->WriteValueTo(target, context, key)
                           : value->WriteTo(target, context);
    n += target->WriteString(" ");
  }
  n += target->WriteString(">>");
  return n + WriteObjTrailer(target, id);
}
