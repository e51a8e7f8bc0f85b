#pragma once

#include <cstdint>

#include "base/Object.h"

// An object shared through an intrusive reference count (held by TkvRefPtr). The count
// starts at 1 for the creator; Release frees the object when it drops to 0.
class TkvRefCounted : public TkvObject {
 public:
  TkvRefCounted() = default;
  TkvRefCounted(const TkvRefCounted&) = delete;
  TkvRefCounted& operator=(const TkvRefCounted&) = delete;

  int32_t AddRef() { return ++FRefCount; }
  int32_t Release() {
    int32_t count = --FRefCount;
    if (count == 0) delete this;  // the intrusive count owns the object
    return count;
  }
  int32_t RefCount() const { return FRefCount; }

 private:
  int32_t FRefCount = 1;
};
