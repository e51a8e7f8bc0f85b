#include "objects/PDInteger.h"

#include <string>

std::unique_ptr<TkvPDBaseObject> TkvPDInteger::Clone() const {
  return std::make_unique<TkvPDInteger>(FValue, ObjNum(), GenNum());
}

void TkvPDInteger::Assign(const TkvPDBaseObject& source) {
  if (!source.IsInteger()) return;
  CopyNumbers(source);
  FValue = static_cast<const TkvPDInteger&>(source).FValue;
}

int64_t TkvPDInteger::WriteTo(TkvStream* target, bool, TkvPDXRef*) {
  return WriteWrapped(target, std::to_string(FValue));
}
