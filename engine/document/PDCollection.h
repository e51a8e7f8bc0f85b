#pragma once

#include <cstdint>
#include <unordered_map>

#include "base/Object.h"

class TkvPDBaseObject;

// The object cache of a document by object number. It does not own its objects.
class TkvPDCollection : public TkvObject {
 public:
  // Stores object under its number, replacing what was there; nullptr raises ExInvalidObject.
  void Add(TkvPDBaseObject* object);
  // The object stored under number, or nullptr.
  TkvPDBaseObject* Get(int32_t number) const;

 private:
  std::unordered_map<int32_t, TkvPDBaseObject*> FObjects;
};
