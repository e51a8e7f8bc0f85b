#pragma once

#include <cstdint>
#include <string_view>

// What a font makes of one character of a shown string (TkvPDFont::DecodeChar): the glyph
// origin and advance per unit of font size, the glyph name where the font draws by name, the
// 16-bit character value (Unicode for most fonts, a CID or glyph index for composite fonts,
// 0 when unknown), and how many elements of the text the character took.
struct TkvDecodedChar {
  double OriginX = 0;
  double OriginY = 0;
  double AdvanceY = 0;
  double AdvanceX = 0;
  std::string_view GlyphName;  // valid while the font lives
  uint16_t CharValue = 0;
  int ByteCount = 1;
};
