#pragma once

#include <vector>

#include "base/RefPtr.h"
#include "objects/Array.h"
#include "objects/PDBaseObject.h"

class TkvPDIndirectRef;

// An array. Its items live in a shared store: a clone shares the store, so changing
// one changes the other.
class TkvPDArray : public TkvPDBaseObject {
 public:
  explicit TkvPDArray(TkvPDObjectLookup* doc);
  TkvPDArray(TkvPDObjectLookup* doc, int32_t objNum, int32_t genNum);

  bool IsArray() const override { return true; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override;
  // Deep copy: every item is copied for this array's document.
  void Assign(const TkvPDBaseObject& source) override;
  int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context) override;

  int Count() const { return static_cast<int>(FStore->Items().size()); }
  // Item i as stored; nullptr out of range.
  TkvPDBaseObject* GetNF(int i) const;
  // Item i with an indirect reference followed when the array has a document.
  TkvPDBaseObject* Get(int i) const;
  // A clone of Get(i), or a new null when there is none.
  std::unique_ptr<TkvPDBaseObject> GetCopy(int i) const;
  void Add(std::unique_ptr<TkvPDBaseObject> item);
  void Insert(int i, std::unique_ptr<TkvPDBaseObject> item);
  TkvPDObjectLookup* Doc() const { return FStore->Doc(); }
  // Appends every reference held here or in directly contained arrays and dictionaries.
  void CollectRefs(std::vector<TkvPDIndirectRef*>& list) const;

 private:
  TkvRefPtr<TkvArray> FStore;
};
