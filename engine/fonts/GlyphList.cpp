#include "fonts/GlyphList.h"

#include <algorithm>

#include "fonts/FontTables.h"

namespace {

// Binary search in a list sorted in byte order; std::string_view compares bytes as unsigned
// values, the order the generator sorted by, so every listed name is found.
uint16_t FindGlyph(const FontTables::TGlyphList& list, std::string_view glyphName) {
  auto found = std::lower_bound(list.Names.begin(), list.Names.end(), glyphName);
  if (found == list.Names.end() || *found != glyphName) return 0;
  return list.Codes[found - list.Names.begin()];
}

}  // namespace

uint16_t GlyphNameToUnicode(std::string_view glyphName, bool zapfDingbats) {
  if (glyphName.empty()) return 0;
  return FindGlyph(zapfDingbats ? FontTables::ZapfDingbatsGlyphList : FontTables::AdobeGlyphList,
                   glyphName);
}

uint16_t UnicodeToSymbolCode(uint16_t value) {
  const auto& codes = FontTables::SymbolCodes;
  auto found = std::lower_bound(
      codes.begin(), codes.end(), value,
      [](const FontTables::TSymbolCode& entry, uint16_t key) { return entry.Unicode < key; });
  if (found == codes.end() || found->Unicode != value) return 0;
  return found->Code;
}
