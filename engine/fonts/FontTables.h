#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "fonts/PDEncoding.h"

// The published tables behind the glyph lists and the standard fonts. data/gen_tables.py
// generates their definitions from the files in data/ at build time; nothing is read at run
// time. Every name list is sorted in byte order, so a binary search with std::string_view's
// comparison finds each listed name.
namespace FontTables {

// A glyph list: Names[i] maps to the Unicode value Codes[i] (the first code point when the
// published list gives a sequence).
struct TGlyphList {
  std::span<const std::string_view> Names;
  std::span<const char16_t> Codes;
};

// The Adobe Glyph List and the ZapfDingbats glyph list.
extern const TGlyphList AdobeGlyphList;
extern const TGlyphList ZapfDingbatsGlyphList;

// One Unicode value and the Symbol font's code for it.
struct TSymbolCode {
  char16_t Unicode;
  uint8_t Code;
};

// The Symbol font's encoding read backwards, sorted by Unicode value.
extern const std::span<const TSymbolCode> SymbolCodes;

// The metrics of one standard font, in glyph units.
struct TBuiltInFontMetrics {
  std::string_view Name;
  int16_t Ascent;
  int16_t Descent;
  int16_t BBox[4];  // llx lly urx ury
  std::string_view EncodingName;
  const TkvEncodingTable* Encoding;
  std::span<const std::string_view> GlyphNames;  // sorted in byte order
  std::span<const int16_t> GlyphWidths;          // the width of GlyphNames[i]
};

// The 14 standard fonts.
extern const std::span<const TBuiltInFontMetrics> BuiltInFonts;

}  // namespace FontTables
