#pragma once

#include <cstdint>

#include "base/Object.h"

class TkvPDBaseObject;

// The object store of one document. Containers follow indirect references through it.
class TkvPDBaseDoc : public TkvObject {
 public:
  // The object with the given number, or nullptr when it does not exist or cannot be
  // read. The document keeps ownership of what it returns.
  virtual TkvPDBaseObject* GetObject(int32_t number) = 0;
};
