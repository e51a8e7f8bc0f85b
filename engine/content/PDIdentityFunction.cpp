#include "content/PDIdentityFunction.h"

TkvPDIdentityFunction::TkvPDIdentityFunction() {
  FM = kMaxValues;
  FN = kMaxValues;
  for (auto& pair : FDomain) pair = {0.0, 1.0};
}

std::unique_ptr<TkvPDFunction> TkvPDIdentityFunction::Copy() const {
  return std::make_unique<TkvPDIdentityFunction>(*this);
}
