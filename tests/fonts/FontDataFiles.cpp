#include "FontDataFiles.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "TestSupport.h"

namespace FontDataFiles {

std::string DataPath(std::string_view relative) {
  // The tables live in data/ at the repository's root, two levels above tests/data/. Not
  // from __FILE__: the compiler cache makes that relative to the build folder.
  auto root = std::filesystem::path(ORVEX_TEST_DATA_DIR).parent_path().parent_path();
  return (root / "data" / relative).string();
}

std::vector<std::pair<std::string, unsigned>> ReadGlyphList(std::string_view relative) {
  std::istringstream lines(TestSupport::ReadFile(DataPath(relative)));
  std::vector<std::pair<std::string, unsigned>> entries;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto semicolon = line.find(';');
    if (semicolon == std::string::npos) throw std::runtime_error("bad glyph list line " + line);
    entries.emplace_back(line.substr(0, semicolon),
                         std::stoul(line.substr(semicolon + 1), nullptr, 16));
  }
  return entries;
}

std::vector<TAfmGlyph> ReadAfmGlyphs(std::string_view fontName) {
  std::istringstream lines(
      TestSupport::ReadFile(DataPath("afm/" + std::string(fontName) + ".afm")));
  std::vector<TAfmGlyph> glyphs;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("C ", 0) != 0) continue;
    // "C 32 ; WX 278 ; N space ; B 0 0 0 0 ;"
    std::istringstream fields(line);
    TAfmGlyph glyph;
    std::string c, semi1, wx, semi2, n;
    fields >> c >> glyph.Code >> semi1 >> wx >> glyph.Width >> semi2 >> n >> glyph.Name;
    if (wx != "WX" || n != "N") throw std::runtime_error("unexpected AFM line " + line);
    glyphs.push_back(glyph);
  }
  return glyphs;
}

}  // namespace FontDataFiles
