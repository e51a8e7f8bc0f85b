#include "objects/PDBoolean.h"

std::unique_ptr<TkvPDBaseObject> TkvPDBoolean::Clone() const {
  return std::make_unique<TkvPDBoolean>(FValue, ObjNum(), GenNum());
}

void TkvPDBoolean::Assign(const TkvPDBaseObject& source) {
  if (!source.IsBoolean()) return;
  CopyNumbers(source);
  FValue = static_cast<const TkvPDBoolean&>(source).FValue;
}

int64_t TkvPDBoolean::WriteTo(TkvStream* target, bool, TkvPDXRef*) {
  return WriteWrapped(target, FValue ? "true" : "false");
}
