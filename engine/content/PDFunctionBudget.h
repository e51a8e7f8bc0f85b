#pragma once

#include <cstdint>

#include "base/Object.h"

// Limits for building one function with everything nested in it. A stitching function may
// reach itself or fan out through shared references; the nesting depth, the number of
// functions built and the bytes they hold are bounded so that such a definition ends.
class TkvPDFunctionBudget : public TkvObject {
 public:
  static constexpr int kMaxDepth = 16;
  static constexpr int kMaxFunctions = 256;
  // Sample tables and program texts together.
  static constexpr int64_t kMaxBytes = int64_t{32} << 20;

  // Enters one more nesting level and counts one more function; false when either limit
  // is reached (the caller then builds nothing and does not call Leave).
  bool Enter() {
    if (FDepth >= kMaxDepth || FFunctions >= kMaxFunctions) return false;
    ++FDepth;
    ++FFunctions;
    return true;
  }
  void Leave() { --FDepth; }
  // Charges bytes of memory; false, charging nothing, when that would pass the limit.
  bool Take(int64_t bytes) {
    if (bytes < 0 || bytes > kMaxBytes - FBytes) return false;
    FBytes += bytes;
    return true;
  }

 private:
  int FDepth = 0;
  int FFunctions = 0;
  int64_t FBytes = 0;
};
