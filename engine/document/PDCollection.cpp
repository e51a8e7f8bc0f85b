#include "document/PDCollection.h"

#include "document/PDBaseExceptions.h"
#include "objects/PDBaseObject.h"

void TkvPDCollection::Add(TkvPDBaseObject* object) {
  if (!object) throw ExInvalidObject();
  FObjects[object->ObjNum()] = object;
}

TkvPDBaseObject* TkvPDCollection::Get(int32_t number) const {
  auto it = FObjects.find(number);
  return it == FObjects.end() ? nullptr : it->second;
}
