#include "content/PDPattern.h"

#include "content/PDShadingPattern.h"
#include "content/PDTilingPattern.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"

TkvPDPattern::TkvPDPattern(TkvPDPatternType type, const TkvPDDictionary& dict) : FType(type) {
  TkvPDBaseObject* matrix = dict.Lookup("Matrix");
  if (matrix && matrix->IsArray())
    FMatrix = TkvPDMatrix::FromArray(static_cast<TkvPDArray*>(matrix));
}

std::unique_ptr<TkvPDPattern> TkvPDPattern::Create(TkvPDBaseObject* object, TkvPDDocument* document,
                                                   TkvPDResource* owner) {
  if (!object) return nullptr;
  if (object->IsStream()) {
    auto& stream = static_cast<TkvPDStream&>(*object);
    if (stream.Dict()->LookupInt("PatternType", 0) != 1) return nullptr;
    return TkvPDTilingPattern::Read(stream, document, owner);
  }
  if (!object->IsDictionary()) return nullptr;
  auto& dict = static_cast<TkvPDDictionary&>(*object);
  if (dict.LookupInt("PatternType", 0) != 2) return nullptr;
  return TkvPDShadingPattern::Read(dict, owner);
}
