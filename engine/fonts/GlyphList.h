#pragma once

#include <cstdint>
#include <string_view>

// The Unicode value of a glyph name: looked up in the Adobe Glyph List (4281 names), or, when
// zapfDingbats is set, in the ZapfDingbats glyph list (201 names) alone. A name that stands
// for several code points gives the first; a name the list lacks gives 0.
uint16_t GlyphNameToUnicode(std::string_view glyphName, bool zapfDingbats);

// The Symbol font's one-byte code for a Unicode value: the inverse of the Symbol font's
// encoding read through the Adobe Glyph List (Greek letters, mathematical operators, arrows,
// the private-use pieces U+F6D9..U+F8FE and so on). U+0020 and U+00A0 give 32; a value the
// Symbol font has no code for gives 0.
uint16_t UnicodeToSymbolCode(uint16_t value);
