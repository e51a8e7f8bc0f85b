/*
 * Opens a font program with FreeType in the constructor and fills one of two tables, as part asks:
 * glyph names by code through the built-in encoding, or characters by glyph through the Unicode
 * map. The other table stays empty, so its lookup answers with an empty name or 0. FreeType's
 * objects live only as long as the constructor runs; the lookups work on the copied tables.
 */
#include "devices/ProgramText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace {

struct TLibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct TFaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// The character map of the program's own encoding, nullptr when FreeType found none.
FT_CharMap BuiltInMap(FT_Face face) {
  for (FT_Encoding wanted : {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD,
                             FT_ENCODING_ADOBE_EXPERT, FT_ENCODING_ADOBE_LATIN_1}) {
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
      if (face->charmaps[i]->encoding == wanted) return face->charmaps[i];
    }
  }
  return nullptr;
}

void ReadBuiltInNames(FT_Face face, std::array<std::string, 256>& names) {
  FT_CharMap map = BuiltInMap(face);
  if (!FT_HAS_GLYPH_NAMES(face) || !map || FT_Set_Charmap(face, map) != 0) return;
  char name[128];
  for (FT_ULong code = 0; code < names.size(); ++code) {
    FT_UInt index = FT_Get_Char_Index(face, code);
    // The name goes through a local buffer and is copied into the table, so nothing refers to the
    // face once it is closed.
    if (index != 0 && FT_Get_Glyph_Name(face, index, name, sizeof name) == 0) names[code] = name;
  }
}

// Every character of the Unicode map, by glyph; the map holds at most one entry per code point,
// so the table is bounded by the map.
void ReadGlyphCharacters(FT_Face face, std::unordered_map<uint32_t, char32_t>& characters) {
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return;
  FT_UInt index = 0;
  // FreeType reports the end of the map, or an empty map, by setting index to 0.
  for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
       code = FT_Get_Next_Char(face, code, &index)) {
    // emplace leaves an existing entry alone: codes come in rising order, so when U+0020 and
    // U+00A0 share glyph 3, the glyph keeps U+0020.
    characters.emplace(index, static_cast<char32_t>(code));
  }
}

}  // namespace

TkvProgramText::TkvProgramText(const std::vector<uint8_t>& program, TkvPart part) {
  FT_Library rawLibrary = nullptr;
  if (program.empty() || FT_Init_FreeType(&rawLibrary) != 0) return;
  std::unique_ptr<FT_LibraryRec_, TLibraryDeleter> library(rawLibrary);
  FT_Face rawFace = nullptr;
  // FreeType reads from program's bytes without copying them, so they must outlive the face; here
  // both face and library end with the constructor.
  if (FT_New_Memory_Face(library.get(), program.data(), static_cast<FT_Long>(program.size()), 0,
                         &rawFace) != 0) {
    return;
  }
  std::unique_ptr<FT_FaceRec_, TFaceDeleter> face(rawFace);
  if (part == TkvPart::ptBuiltInNames) {
    ReadBuiltInNames(face.get(), FNames);
  } else {
    ReadGlyphCharacters(face.get(), FCharacters);
  }
}

char32_t TkvProgramText::GlyphCharacter(uint32_t glyphIndex) const {
  auto found = FCharacters.find(glyphIndex);
  return found == FCharacters.end() ? 0 : found->second;
}
