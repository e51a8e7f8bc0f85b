#pragma once

#include "objects/PDBaseObject.h"

class TkvPDInteger : public TkvPDBaseObject {
 public:
  explicit TkvPDInteger(int32_t value) : FValue(value) {}
  TkvPDInteger(int32_t value, int32_t objNum, int32_t genNum)
      : TkvPDBaseObject(objNum, genNum), FValue(value) {}

  bool IsInteger() const override { return true; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override;
  void Assign(const TkvPDBaseObject& source) override;
  int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context) override;

  int32_t Value() const { return FValue; }
  void SetValue(int32_t value) { FValue = value; }

 private:
  int32_t FValue;
};
