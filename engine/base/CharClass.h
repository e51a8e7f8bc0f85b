#pragma once

#include <array>
#include <cstdint>

// The character classes of PDF syntax.
namespace CharClass {

inline constexpr std::array<uint8_t, 256> kTable = [] {
  // 0 regular, 1 white space, 2 delimiter
  std::array<uint8_t, 256> table{};
  for (int c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) table[c] = 1;
  for (char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) {
    table[static_cast<uint8_t>(c)] = 2;
  }
  return table;
}();

inline bool IsWhite(int c) {
  return c >= 0 && kTable[static_cast<uint8_t>(c)] == 1;
}
inline bool IsDelimiter(int c) {
  return c >= 0 && kTable[static_cast<uint8_t>(c)] == 2;
}
inline bool IsRegular(int c) {
  return c >= 0 && kTable[static_cast<uint8_t>(c)] == 0;
}
inline bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

}  // namespace CharClass
