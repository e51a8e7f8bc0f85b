#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/FontFileType.h"

struct FT_FaceRec_;
struct FT_CharMapRec_;
class TkvPDFont;

// Finds the glyph of an embedded font program that a decoded character (TkvPDFont::DecodeChar)
// draws, by the rules of the program's kind rather than by one generic character-map search:
// - simple fonts over a TrueType program: the (3,1) map by the Unicode value of the encoding's
//   glyph name, the (1,0) map by the name's Mac OS Roman code, the post table's glyph names;
//   then by the code itself: the (3,0) map in the symbol ranges 0xF000, 0xF100 and 0xF200, the
//   (1,0) map, the Unicode map. Symbolic fonts try the code before the name.
// - simple fonts over a Type 1 or CFF program: by glyph name, then the Unicode value of the
//   name, then the program's built-in encoding by code;
// - composite fonts: the character value is the CID (or the glyph index a CIDToGIDMap gave);
//   a CID-keyed CFF inside OpenType maps CIDs to glyph indexes through its charset, a bare
//   CID-keyed program is addressed by CID, anything else by glyph index.
// The lookup keeps what it needs of the font, so it may outlive it; the face must outlive the
// lookup. It serves one thread.
class TkvGlyphLookup {
 public:
  TkvGlyphLookup(const TkvPDFont& font, FT_FaceRec_* face);

  // The glyph index of a character, from the character value and glyph name DecodeChar gave;
  // 0 when the program has no glyph for it.
  uint32_t GlyphIndex(uint16_t charValue, std::string_view glyphName);

 private:
  enum class TKind {
    kTrueType,    // simple font, TrueType outlines
    kNamed,       // simple font, Type 1 or CFF outlines
    kGlyphIndex,  // composite font addressed by glyph index (or a program that takes CIDs)
    kCIDCharset,  // composite font, CID-keyed CFF inside OpenType
  };
  // The character maps of interest, nullptr where the face has none.
  struct TMaps {
    FT_CharMapRec_* Unicode = nullptr;  // (3,1), (3,10) or a Unicode-platform map
    FT_CharMapRec_* Mac = nullptr;      // (1,0)
    FT_CharMapRec_* Symbol = nullptr;   // (3,0)
    FT_CharMapRec_* BuiltIn = nullptr;  // the encoding inside a Type 1 or CFF program
  };

  void FindMaps();
  void BuildCIDTable();
  uint32_t SimpleGlyph(int code);
  uint32_t TrueTypeGlyph(uint8_t code, const std::string& name);
  uint32_t NamedGlyph(uint8_t code, const std::string& name);
  uint32_t ByName(const std::string& name);
  uint32_t ByCode(uint8_t code);
  uint32_t InMap(FT_CharMapRec_* map, uint32_t code);
  uint32_t Checked(uint32_t index) const;

  FT_FaceRec_* FFace;
  TKind FKind = TKind::kGlyphIndex;
  TkvFontFileType FFontType;
  bool FSymbolic = false;
  TMaps FMaps;
  // Simple fonts: the glyph names by code, and the glyph found for each code (-1 before the
  // first request).
  std::array<std::string, 256> FEncoding;
  std::array<int64_t, 256> FByCode;
  // kCIDCharset: glyph indexes by CID.
  std::vector<uint32_t> FByCID;
};
