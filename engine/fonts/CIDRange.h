#pragma once

#include <cstdint>

// One range of a CMap section (cidrange, bfrange): codes First..Last map to Dest, Dest + 1, ...
struct TkvCIDRange {
  int64_t First;
  int64_t Last;
  int64_t Dest;
};

// One single mapping of a CMap section (cidchar, bfchar).
struct TkvCIDCode {
  int64_t Code;
  int64_t Value;
};

// One codespace range: the codes of Length bytes whose every byte lies between the matching
// bytes of Low and High.
struct TkvCodespaceRange {
  int Length;
  uint32_t Low;
  uint32_t High;
};
