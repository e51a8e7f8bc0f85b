#pragma once

#include <array>
#include <cstdint>

// Constant tables shared by the JPEG decoding units.
namespace JpegTables {

// Natural (row-major) position of the coefficient at each zigzag index.
inline constexpr std::array<uint8_t, 64> kZigzagToNatural = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The clip table: clip(v) is entry v + 256 for v in -256..511.
inline constexpr std::array<uint8_t, 768> kClip = [] {
  std::array<uint8_t, 768> table{};
  for (int i = 0; i < 768; ++i)
    table[i] = static_cast<uint8_t>(i < 256 ? 0 : i < 512 ? i - 256 : 255);
  return table;
}();

inline uint8_t Clip(int v) {
  return kClip[v + 256];
}

}  // namespace JpegTables
