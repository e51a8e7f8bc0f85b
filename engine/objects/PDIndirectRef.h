#pragma once

#include "objects/PDBaseObject.h"

// A reference "n g R": ObjNum is the referenced object's number, GenNum the generation
// written in the reference (objects are found by number alone).
class TkvPDIndirectRef : public TkvPDBaseObject {
 public:
  TkvPDIndirectRef(int32_t objNum, int32_t genNum) : TkvPDBaseObject(objNum, genNum) {}

  bool IsIndirectRef() const override { return true; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override {
    return std::make_unique<TkvPDIndirectRef>(ObjNum(), GenNum());
  }
  void Assign(const TkvPDBaseObject& source) override {
    if (source.IsIndirectRef()) CopyNumbers(source);
  }
  int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context) override;
};
