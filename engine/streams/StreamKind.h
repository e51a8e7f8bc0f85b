#pragma once

#include <cstdint>

// What the outermost stream of a chain is; the image code chooses its road by it.
enum class TkvStreamKind : uint8_t {
  skPlain = 0,
  skASCIIHex = 1,
  skASCII85 = 2,
  skLZW = 3,
  skRunLength = 4,
  skCCITTFax = 5,
  skDCT = 6,
  skFlate = 7,
  skJBIG2 = 8,
  skJPX = 9,
  skCrypt = 10,
  skOther = 11,
};
