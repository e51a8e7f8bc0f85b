#include "objects/PDNull.h"

#include "objects/PDWriteContext.h"

void TkvPDNull::Assign(const TkvPDBaseObject& source) {
  if (source.IsNull()) CopyNumbers(source);
}

int64_t TkvPDNull::WriteTo(TkvStream* target, TkvPDWriteContext* context) {
  return WriteWrapped(target, WrittenId(context), "null");
}
