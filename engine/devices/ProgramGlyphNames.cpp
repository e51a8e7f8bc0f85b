/*
 * Loads a font program through FreeType, selects the character map of its built-in encoding and
 * copies out the glyph names of the one-byte codes. The constructor does the whole job and frees
 * FreeType's objects before it returns, so Name() just reads stored strings. A step that fails
 * returns early and leaves the names empty.
 */
#include "devices/ProgramGlyphNames.h"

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
  // The outer loop sets the preference: a custom map wins over a standard one even when it stands
  // later in charmaps.
  for (FT_Encoding wanted : {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD,
                             FT_ENCODING_ADOBE_EXPERT, FT_ENCODING_ADOBE_LATIN_1}) {
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
      if (face->charmaps[i]->encoding == wanted) return face->charmaps[i];
    }
  }
  return nullptr;
}

}  // namespace

TkvProgramGlyphNames::TkvProgramGlyphNames(const std::vector<uint8_t>& program) {
  FT_Library rawLibrary = nullptr;
  if (program.empty() || FT_Init_FreeType(&rawLibrary) != 0) return;
  std::unique_ptr<FT_LibraryRec_, TLibraryDeleter> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Memory_Face(library.get(), program.data(), static_cast<FT_Long>(program.size()), 0,
                         &rawFace) != 0) {
    return;
  }
  // Declared after library and so destroyed before it: a face must be released while its library
  // still exists.
  std::unique_ptr<FT_FaceRec_, TFaceDeleter> face(rawFace);
  FT_CharMap map = BuiltInMap(face.get());
  if (!FT_HAS_GLYPH_NAMES(face.get()) || !map || FT_Set_Charmap(face.get(), map) != 0) return;
  char name[128];
  for (FT_ULong code = 0; code < FNames.size(); ++code) {
    FT_UInt index = FT_Get_Char_Index(face.get(), code);
    // Index 0 is FreeType's answer for a code the map does not hold; skipping it keeps that name
    // empty.
    if (index != 0 && FT_Get_Glyph_Name(face.get(), index, name, sizeof name) == 0) {
      FNames[code] = name;
    }
  }
}
