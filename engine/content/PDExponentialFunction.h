#pragma once

#include "content/PDFunction.h"

class TkvPDDictionary;

// Exponential interpolation (type 2): one input x, outputs C0 + x^N · (C1 − C0).
class TkvPDExponentialFunction : public TkvPDFunction {
 public:
  explicit TkvPDExponentialFunction(const TkvPDDictionary& dict);

  std::unique_ptr<TkvPDFunction> Copy() const override;
  TkvPDFunctionKind GetFunctionKind() const override { return TkvPDFunctionKind::fkExponential; }
  void Evaluate(const TValues& in, TValues& out) const override;
  bool IsValid() const override { return FValid; }

  const TValues& C0() const { return FC0; }
  const TValues& C1() const { return FC1; }
  double Exponent() const { return FExponent; }

 private:
  bool Load(const TkvPDDictionary& dict);
  // Reads "C0" or "C1" into values; fallback fills the places when the key is not an array.
  bool ReadEnds(const TkvPDDictionary& dict, const char* key, double fallback, TValues& values,
                bool setsCount);

  TValues FC0{};
  TValues FC1{};
  double FExponent = 1.0;
  bool FValid = false;
};
