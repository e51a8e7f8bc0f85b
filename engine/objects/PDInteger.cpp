#include "objects/PDInteger.h"

#include <string>

#include "objects/PDWriteContext.h"

std::unique_ptr<TkvPDBaseObject> TkvPDInteger::Clone() const {
  return std::make_unique<TkvPDInteger>(FValue, ObjNum(), GenNum());
}

void TkvPDInteger::Assign(const TkvPDBaseObject& source) {
  if (!source.IsInteger()) return;
  CopyNumbers(source);
  FValue = static_cast<const TkvPDInteger&>(source).FValue;
}

int64_t TkvPDInteger::WriteTo(TkvStream* target, TkvPDWriteContext* context) {
  return WriteWrapped(target, WrittenId(context), std::to_string(FValue));
}
