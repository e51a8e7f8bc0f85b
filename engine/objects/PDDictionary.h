#pragma once

#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "objects/Dict.h"
#include "objects/PDBaseObject.h"

class TkvPDIndirectRef;

// A dictionary; keys are names without the slash. Entries keep insertion order until the
// first lookup by key and are sorted by key from then on. Repeated keys are kept; a
// lookup finds the first of them.
class TkvPDDictionary : public TkvPDBaseObject {
 public:
  explicit TkvPDDictionary(TkvPDObjectLookup* doc);
  TkvPDDictionary(TkvPDObjectLookup* doc, int32_t objNum, int32_t genNum);

  bool IsDictionary() const override { return true; }
  bool IsDictionaryOfType(std::string_view type) const override;
  // A sorted copy with every value cloned, and the same numbers.
  std::unique_ptr<TkvPDBaseObject> Clone() const override;
  // Deep copy: every value is copied for this dictionary's document.
  void Assign(const TkvPDBaseObject& source) override;
  int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context) override;

  int Count() const { return FStore->Count(); }
  // Key of entry i; empty out of range.
  std::string KeyAt(int i) const;
  // Value of entry i as stored; nullptr out of range.
  TkvPDBaseObject* ValueAtNF(int i) const;
  // Value of entry i with an indirect reference followed.
  TkvPDBaseObject* ValueAt(int i) const;
  // Stored value for key, or nullptr.
  TkvPDBaseObject* LookupNF(std::string_view key) const;
  // Value for key with an indirect reference followed (nullptr when the referenced
  // object does not exist).
  TkvPDBaseObject* Lookup(std::string_view key) const;
  // A clone of Lookup(key), or a new null when there is none.
  std::unique_ptr<TkvPDBaseObject> LookupCopy(std::string_view key) const;
  // Appends the entry without a duplicate check.
  void Add(std::string key, std::unique_ptr<TkvPDBaseObject> value);
  void SetValue(std::string key, std::unique_ptr<TkvPDBaseObject> value);
  void Remove(std::string_view key);
  TkvPDObjectLookup* Doc() const { return FStore->Doc(); }
  void SetDoc(TkvPDObjectLookup* doc) { FStore->SetDoc(doc); }
  // Appends every reference held here or in directly contained arrays and dictionaries.
  void CollectRefs(std::vector<TkvPDIndirectRef*>& list) const;

  // Typed lookups (references followed); the fallback when the key is missing or the
  // value has another kind.
  int32_t LookupInt(std::string_view key, int32_t fallback) const;
  double LookupNumber(std::string_view key, double fallback) const;
  // The decoded name, or empty.
  std::string LookupName(std::string_view key) const;

 private:
  TkvRefPtr<TkvDict> FStore;
};
