#pragma once

#include <span>
#include <string_view>

// The name tables of the standard fonts: common aliases (Arial, Times New Roman, Courier New and
// their PostScript names) folded onto the 14 standard fonts, and the system font that stands in
// for each standard font.
namespace PDStdFontMap {

struct TAliasRow {
  std::string_view Alias;
  std::string_view StandardName;
};

// The 49 alias rows in their fixed order: Arial (with "Helvetica-Compressed" before "ArialMT"),
// Courier New, the remaining Helvetica names, Symbol, Times New Roman.
extern const std::span<const TAliasRow> AliasTable;

// The first row whose alias or standard name equals baseFont (case-sensitively); nullptr when
// none does. Since standard names repeat, a standard name finds the first row naming it.
const TAliasRow* FindAlias(std::string_view baseFont);

// The system name of a standard font ("Helvetica" -> "Arial", "Courier-Bold" ->
// "CourierNewBold"); empty for any other name.
std::string_view SystemNameOf(std::string_view standardName);

}  // namespace PDStdFontMap
