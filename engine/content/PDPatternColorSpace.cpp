#include "content/PDPatternColorSpace.h"

#include "objects/PDArray.h"
#include "objects/PDName.h"

namespace {

bool IsPatternDefinition(const TkvPDBaseObject* object) {
  if (!object) return false;
  if (object->IsNameEqual("Pattern")) return true;
  if (!object->IsArray()) return false;
  const TkvPDBaseObject* first = static_cast<const TkvPDArray*>(object)->Get(0);
  return first && first->IsNameEqual("Pattern");
}

}  // namespace

TkvPDPatternColorSpace::TkvPDPatternColorSpace(const TkvPDBaseObject* object)
    : TkvPDColorSpace(object) {
  if (!object || !object->IsArray()) return;
  TkvPDBaseObject* base = static_cast<const TkvPDArray*>(object)->Get(1);
  // A pattern space cannot colour a pattern, which also keeps a self-referring
  // definition from nesting without end.
  if (base && !IsPatternDefinition(base)) FBase = ParseColorSpace(base);
}
