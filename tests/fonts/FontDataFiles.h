#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reads the published tables in the repository's data/ folder, so that the compiled tables
// can be checked against their sources line by line.
namespace FontDataFiles {

// Path of a file under data/ ("agl/glyphlist.txt").
std::string DataPath(std::string_view relative);

// The entries of a glyph list: each name with the first code point it maps to.
std::vector<std::pair<std::string, unsigned>> ReadGlyphList(std::string_view relative);

// The character metrics of an AFM file.
struct TAfmGlyph {
  int Code;
  int Width;
  std::string Name;
};
std::vector<TAfmGlyph> ReadAfmGlyphs(std::string_view fontName);

}  // namespace FontDataFiles
