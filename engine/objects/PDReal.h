#pragma once

#include <string>

#include "objects/PDBaseObject.h"

// A real number, held in extended precision.
class TkvPDReal : public TkvPDBaseObject {
 public:
  explicit TkvPDReal(long double value) : FValue(value) {}
  TkvPDReal(long double value, int32_t objNum, int32_t genNum)
      : TkvPDBaseObject(objNum, genNum), FValue(value) {}

  bool IsReal() const override { return true; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override;
  void Assign(const TkvPDBaseObject& source) override;
  int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context) override;

  long double Value() const { return FValue; }
  void SetValue(long double value) { FValue = value; }

  // The written form: up to 15 significant digits, "." whatever the locale, no trailing
  // zeros, and exponent form (1E-5, 1.5E20) below 0.0001 or beyond 15 integer digits.
  static std::string Format(long double value);

 private:
  long double FValue;
};
