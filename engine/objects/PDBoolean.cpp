#include "objects/PDBoolean.h"

#include "objects/PDWriteContext.h"

std::unique_ptr<TkvPDBaseObject> TkvPDBoolean::Clone() const {
  return std::make_unique<TkvPDBoolean>(FValue, ObjNum(), GenNum());
}

void TkvPDBoolean::Assign(const TkvPDBaseObject& source) {
  if (!source.IsBoolean()) return;
  CopyNumbers(source);
  FValue = static_cast<const TkvPDBoolean&>(source).FValue;
}

int64_t TkvPDBoolean::WriteTo(TkvStream* target, TkvPDWriteContext* context) {
  return WriteWrapped(target, WrittenId(context), FValue ? "true" : "false");
}
