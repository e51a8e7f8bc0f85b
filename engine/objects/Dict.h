#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/RefCounted.h"
#include "objects/PDBaseObject.h"

class TkvPDObjectLookup;

// The entry store behind TkvPDDictionary: key/value pairs in insertion order until the
// first lookup by key, sorted by key from then on.
class TkvDict : public TkvRefCounted {
 public:
  struct Entry {
    std::string Key;
    std::unique_ptr<TkvPDBaseObject> Value;
  };

  explicit TkvDict(TkvPDObjectLookup* doc) : FDoc(doc) {}

  TkvPDObjectLookup* Doc() const { return FDoc; }
  void SetDoc(TkvPDObjectLookup* doc) { FDoc = doc; }
  int Count() const { return static_cast<int>(FEntries.size()); }
  const Entry& At(int i) const { return FEntries[static_cast<size_t>(i)]; }

  void Add(std::string key, std::unique_ptr<TkvPDBaseObject> value);
  // Index of the entry for key (the first of repeated keys), or -1. Sorts the entries
  // first unless nothing was added since the last sort.
  int Find(std::string_view key);
  void RemoveAt(int i);
  // Sorts the entries by key unless they already are.
  void EnsureSorted();

 private:
  TkvPDObjectLookup* FDoc;
  std::vector<Entry> FEntries;
  bool FSorted = true;
};
