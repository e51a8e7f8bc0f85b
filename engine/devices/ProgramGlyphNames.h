#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The glyph names that the encoding built into a Type 1 or CFF font program gives the one-byte
// codes: what a code of an embedded simple font means when the PDF gives the font no encoding
// of its own (TeX's math fonts, for one). Read once through FreeType; a program FreeType cannot
// read, or one without glyph names, gives no names.
class TkvProgramGlyphNames {
 public:
  explicit TkvProgramGlyphNames(const std::vector<uint8_t>& program);

  // The name of code's glyph; empty when the encoding has none.
  const std::string& Name(uint8_t code) const { return FNames[code]; }

 private:
  std::array<std::string, 256> FNames;
};
