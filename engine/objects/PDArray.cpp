#include "objects/PDArray.h"

#include <algorithm>

#include "objects/ContainerCopy.h"
#include "objects/PDNull.h"
#include "objects/PDWriteContext.h"
#include "streams/Stream.h"

TkvPDArray::TkvPDArray(TkvPDObjectLookup* doc)
    : FStore(TkvRefPtr<TkvArray>::Adopt(new TkvArray(doc))) {}

TkvPDArray::TkvPDArray(TkvPDObjectLookup* doc, int32_t objNum, int32_t genNum)
    : TkvPDBaseObject(objNum, genNum), FStore(TkvRefPtr<TkvArray>::Adopt(new TkvArray(doc))) {}

TkvPDBaseObject* TkvPDArray::GetNF(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return FStore->Items()[static_cast<size_t>(i)].get();
}

TkvPDBaseObject* TkvPDArray::Get(int i) const {
  return FollowRef(GetNF(i), Doc());
}

std::unique_ptr<TkvPDBaseObject> TkvPDArray::GetCopy(int i) const {
  TkvPDBaseObject* item = Get(i);
  if (!item) return std::make_unique<TkvPDNull>();
  return item->Clone();
}

void TkvPDArray::Add(std::unique_ptr<TkvPDBaseObject> item) {
  FStore->Items().push_back(std::move(item));
  SetModified(true);
}

void TkvPDArray::Insert(int i, std::unique_ptr<TkvPDBaseObject> item) {
  auto& items = FStore->Items();
  size_t at = static_cast<size_t>(std::clamp(i, 0, Count()));
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  SetModified(true);
}

void TkvPDArray::CollectRefs(std::vector<TkvPDIndirectRef*>& list) const {
  for (const auto& item : FStore->Items()) CollectRefsOf(item.get(), list);
}

std::unique_ptr<TkvPDBaseObject> TkvPDArray::Clone() const {
  auto copy = std::make_unique<TkvPDArray>(nullptr, ObjNum(), GenNum());
  copy->FStore = FStore;
  copy->SetModified(Modified());
  return copy;
}

void TkvPDArray::Assign(const TkvPDBaseObject& source) {
  if (!source.IsArray()) return;
  CopyNumbers(source);
  const auto& array = static_cast<const TkvPDArray&>(source);
  auto store = TkvRefPtr<TkvArray>::Adopt(new TkvArray(Doc()));
  for (const auto& item : array.FStore->Items()) {
    store->Items().push_back(DeepCopyFor(*item, Doc()));
  }
  FStore = std::move(store);
}

int64_t TkvPDArray::WriteTo(TkvStream* target, TkvPDWriteContext* context) {
  TkvPDObjectId id = WrittenId(context);
  int64_t n = WriteObjHeader(target, id);
  n += target->WriteString("[ ");
  for (const auto& item : FStore->Items()) {
    n += item->WriteTo(target, context);
    n += target->WriteString(" ");
  }
  n += target->WriteString("]");
  return n + WriteObjTrailer(target, id);
}
