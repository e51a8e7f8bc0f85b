#pragma once

#include "objects/PDBaseObject.h"

class TkvPDBoolean : public TkvPDBaseObject {
 public:
  explicit TkvPDBoolean(bool value) : FValue(value) {}
  TkvPDBoolean(bool value, int32_t objNum, int32_t genNum)
      : TkvPDBaseObject(objNum, genNum), FValue(value) {}

  bool IsBoolean() const override { return true; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override;
  void Assign(const TkvPDBaseObject& source) override;
  int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context) override;

  bool Value() const { return FValue; }
  void SetValue(bool value) { FValue = value; }

 private:
  bool FValue;
};
