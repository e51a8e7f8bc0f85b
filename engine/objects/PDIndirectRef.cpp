#include "objects/PDIndirectRef.h"

#include <string>

#include "streams/Stream.h"

int64_t TkvPDIndirectRef::WriteTo(TkvStream* target, bool, TkvPDXRef*) {
  return target->WriteString(std::to_string(ObjNum()) + " " + std::to_string(GenNum()) + " R");
}
