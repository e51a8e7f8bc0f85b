#pragma once

#include <memory>
#include <vector>

#include "base/RefCounted.h"
#include "objects/PDBaseObject.h"

class TkvPDObjectLookup;

// The item store behind TkvPDArray, shared between an array and its clones.
class TkvArray : public TkvRefCounted {
 public:
  explicit TkvArray(TkvPDObjectLookup* doc) : FDoc(doc) {}

  TkvPDObjectLookup* Doc() const { return FDoc; }
  void SetDoc(TkvPDObjectLookup* doc) { FDoc = doc; }
  std::vector<std::unique_ptr<TkvPDBaseObject>>& Items() { return FItems; }
  const std::vector<std::unique_ptr<TkvPDBaseObject>>& Items() const { return FItems; }

 private:
  TkvPDObjectLookup* FDoc;
  std::vector<std::unique_ptr<TkvPDBaseObject>> FItems;
};
