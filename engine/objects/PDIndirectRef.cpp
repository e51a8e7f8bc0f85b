#include "objects/PDIndirectRef.h"

#include <string>

#include "objects/PDWriteContext.h"

#include "streams/Stream.h"

int64_t TkvPDIndirectRef::WriteTo(TkvStream* target, TkvPDWriteContext* context) {
  TkvPDObjectId id =
      context ? context->ReferenceTarget(ObjNum(), GenNum()) : TkvPDObjectId{ObjNum(), GenNum()};
  // A reference to an object that is not there means null.
  if (id.IsDirect()) return target->WriteString("null");
  return target->WriteString(std::to_string(id.Number) + " " + std::to_string(id.Generation) +
                             " R");
}
