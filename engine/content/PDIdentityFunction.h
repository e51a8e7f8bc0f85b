#pragma once

#include "content/PDFunction.h"

// The function named "Identity": every one of the 32 places passes through unchanged.
class TkvPDIdentityFunction : public TkvPDFunction {
 public:
  TkvPDIdentityFunction();

  std::unique_ptr<TkvPDFunction> Copy() const override;
  TkvPDFunctionKind GetFunctionKind() const override { return TkvPDFunctionKind::fkIdentity; }
  void Evaluate(const TValues& in, TValues& out) const override { out = in; }
  bool IsValid() const override { return true; }
};
