#pragma once

#include <cstdint>

class TkvPDBaseObject;

// Turns an object number into the object it names: what arrays, dictionaries and streams
// follow indirect references through. The document's object store implements it; the object
// model sees nothing more of the document.
class TkvPDObjectLookup {
 public:
  // The object with the given number, or nullptr when it does not exist or cannot be read.
  // The lookup keeps ownership.
  virtual TkvPDBaseObject* GetObject(int32_t number) = 0;

 protected:
  ~TkvPDObjectLookup() = default;
};
