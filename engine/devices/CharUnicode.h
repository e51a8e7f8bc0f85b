#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "devices/ProgramText.h"

class TkvPDFont;
class TkvPD8bitFont;
class TkvPDCIDFont;
class TkvToUnicodeMap;

// The Unicode text of the characters a font shows, as a reader of the page would read them.
// In order of trust: the font's ToUnicode map by character code (which may give several
// characters, or none); for a simple font the glyph name its encoding gives (the Adobe Glyph
// List, "uniXXXX", "uXXXX" and "f_f_i" ligature names), where an embedded Type 1 or CFF program
// without an encoding in the PDF uses the encoding built into the program; for a composite font
// the character collection's CID-to-Unicode table, else the character the program's Unicode
// map gives the glyph (TrueType programs); then the character value the font decoded
// when it is no control code; no text when nothing is known (the character is then not read). Latin
// ligatures (U+FB00 to U+FB06) come out as their letters, so that a search for "fi" finds the
// ligature. One instance serves one font.
class TkvCharUnicode {
 public:
  explicit TkvCharUnicode(TkvPDFont& font);
  ~TkvCharUnicode();

  // The text of the character at index (1-based) of the code units a string showed, and how
  // many units it took; empty when nothing is known of it. charValue and glyphName are what
  // the font's DecodeChar gave for it.
  std::u16string_view Text(std::u16string_view codes, int index, uint16_t charValue,
                           std::string_view glyphName, int& units);

  // The text of a glyph name; empty when the name means nothing known.
  static std::u16string GlyphNameText(std::string_view glyphName, bool zapfDingbats);

 private:
  std::u16string_view SimpleText(uint8_t code, uint16_t charValue, std::string_view glyphName);
  // The glyph name of code: from the program's own encoding when it has the say, else the
  // one given.
  std::string_view GlyphName(uint8_t code, std::string_view given);
  std::u16string_view CompositeText(std::u16string_view codes, int index, uint16_t charValue,
                                    int& units);
  // The character a composite TrueType font's program gives the glyph of cid; 0 when none.
  char32_t ProgramCharacter(int64_t cid);
  const TkvProgramText& ProgramText(TkvProgramText::TkvPart part);
  TkvPDFont& FFont;
  TkvPD8bitFont* FSimple;
  TkvPDCIDFont* FComposite;
  bool FZapfDingbats = false;
  std::unique_ptr<TkvToUnicodeMap> FToUnicode;  // nullptr when the font has none
  // What the program tells of its glyphs, read on first use.
  bool FUsesProgramEncoding = false;
  std::unique_ptr<TkvProgramText> FProgramText;
  // Simple fonts: the text of each code, made on first use.
  std::array<std::optional<std::u16string>, 256> FByCode;
  std::u16string FText;
};
