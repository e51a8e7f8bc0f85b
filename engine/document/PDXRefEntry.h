#pragma once

#include <cstdint>

// One cross-reference entry. Type 1: in use at Offset with Generation. Type 2: inside the
// object stream numbered Offset, at index Generation. Type 0: free.
struct TkvPDXRefEntry {
  int64_t Offset = -1;  // -1 while the entry has not been set
  int32_t Generation = -1;
  uint8_t Type = 0;

  bool IsSet() const { return Offset != -1; }
};
