#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// What an embedded font program itself tells of its glyphs' text, read once through FreeType:
// - the glyph names the encoding built into a Type 1 or CFF program gives the one-byte codes:
//   what a code of an embedded simple font means when the PDF gives the font no encoding of its
//   own (TeX's math fonts, for one);
// - the character each glyph has in the program's Unicode character map: what the glyphs of a
//   composite font mean when the PDF gives no ToUnicode map.
// A program FreeType cannot read tells nothing.
class TkvProgramText {
 public:
  enum class TkvPart { ptBuiltInNames, ptGlyphCharacters };

  TkvProgramText(const std::vector<uint8_t>& program, TkvPart part);

  // The name of code's glyph in the built-in encoding; empty when it has none.
  const std::string& BuiltInName(uint8_t code) const { return FNames[code]; }
  // The character the Unicode map gives the glyph (the first in the map's order when several
  // do); 0 when none.
  char32_t GlyphCharacter(uint32_t glyphIndex) const;

 private:
  std::array<std::string, 256> FNames;
  std::unordered_map<uint32_t, char32_t> FCharacters;
};
