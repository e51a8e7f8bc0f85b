#pragma once

#include <memory>
#include <vector>

#include "base/RefCounted.h"
#include "objects/PDBaseObject.h"

class TkvPDBaseDoc;

// The item store behind TkvPDArray, shared between an array and its clones.
class TkvArray : public TkvRefCounted {
 public:
  explicit TkvArray(TkvPDBaseDoc* doc) : FDoc(doc) {}

  TkvPDBaseDoc* Doc() const { return FDoc; }
  void SetDoc(TkvPDBaseDoc* doc) { FDoc = doc; }
  std::vector<std::unique_ptr<TkvPDBaseObject>>& Items() { return FItems; }
  const std::vector<std::unique_ptr<TkvPDBaseObject>>& Items() const { return FItems; }

 private:
  TkvPDBaseDoc* FDoc;
  std::vector<std::unique_ptr<TkvPDBaseObject>> FItems;
};
