#pragma once

#include "objects/PDBaseObject.h"

class TkvPDNull : public TkvPDBaseObject {
 public:
  TkvPDNull() = default;
  TkvPDNull(int32_t objNum, int32_t genNum) : TkvPDBaseObject(objNum, genNum) {}

  bool IsNull() const override { return true; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override { return std::make_unique<TkvPDNull>(); }
  void Assign(const TkvPDBaseObject& source) override;
  int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context) override;
};
