#include "objects/PDNull.h"

void TkvPDNull::Assign(const TkvPDBaseObject& source) {
  if (source.IsNull()) CopyNumbers(source);
}

int64_t TkvPDNull::WriteTo(TkvStream* target, bool, TkvPDXRef*) {
  return WriteWrapped(target, "null");
}
