#include "fonts/PDStdFontMap.h"

#include <array>

namespace PDStdFontMap {

namespace {

constexpr std::array<TAliasRow, 49> kAliasRows = {{
    {"Arial", "Helvetica"},
    {"Helvetica-Compressed", "Helvetica"},
    {"ArialMT", "Helvetica"},
    {"Arial,Bold", "Helvetica-Bold"},
    {"Arial-Bold", "Helvetica-Bold"},
    {"Arial-BoldMT", "Helvetica-Bold"},
    {"Arial,BoldItalic", "Helvetica-BoldOblique"},
    {"Arial-BoldItalic", "Helvetica-BoldOblique"},
    {"Arial-BoldItalicMT", "Helvetica-BoldOblique"},
    {"Arial,Italic", "Helvetica-Oblique"},
    {"Arial-Italic", "Helvetica-Oblique"},
    {"Arial-ItalicMT", "Helvetica-Oblique"},
    {"CourierNew", "Courier"},
    {"CourierNewPSMT", "Courier"},
    {"CourierNew,Bold", "Courier-Bold"},
    {"CourierNew-Bold", "Courier-Bold"},
    {"CourierNewPS-BoldMT", "Courier-Bold"},
    {"CourierNew,BoldItalic", "Courier-BoldOblique"},
    {"CourierNew-BoldItalic", "Courier-BoldOblique"},
    {"CourierNewPS-BoldItalicMT", "Courier-BoldOblique"},
    {"CourierNew,Italic", "Courier-Oblique"},
    {"CourierNew-Italic", "Courier-Oblique"},
    {"CourierNewPS-ItalicMT", "Courier-Oblique"},
    {"Helvetica,Bold", "Helvetica-Bold"},
    {"Helvetica,BoldItalic", "Helvetica-BoldOblique"},
    {"Helvetica-BoldItalic", "Helvetica-BoldOblique"},
    {"Helvetica,Italic", "Helvetica-Oblique"},
    {"Helvetica-Italic", "Helvetica-Oblique"},
    {"Symbol,Bold", "Symbol"},
    {"Symbol,BoldItalic", "Symbol"},
    {"Symbol,Italic", "Symbol"},
    {"TimesNewRoman", "Times-Roman"},
    {"TimesNewRomanPS", "Times-Roman"},
    {"TimesNewRomanPSMT", "Times-Roman"},
    {"TimesNewRoman,Bold", "Times-Bold"},
    {"TimesNewRoman-Bold", "Times-Bold"},
    {"TimesNewRomanPS-Bold", "Times-Bold"},
    {"TimesNewRomanPS-BoldMT", "Times-Bold"},
    {"TimesNewRomanPSMT,Bold", "Times-Bold"},
    {"TimesNewRoman,BoldItalic", "Times-BoldItalic"},
    {"TimesNewRoman-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRomanPS-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRomanPS-BoldItalicMT", "Times-BoldItalic"},
    {"TimesNewRomanPSMT,BoldItalic", "Times-BoldItalic"},
    {"TimesNewRoman,Italic", "Times-Italic"},
    {"TimesNewRoman-Italic", "Times-Italic"},
    {"TimesNewRomanPS-Italic", "Times-Italic"},
    {"TimesNewRomanPS-ItalicMT", "Times-Italic"},
    {"TimesNewRomanPSMT,Italic", "Times-Italic"},
}};

struct TSystemName {
  std::string_view StandardName;
  std::string_view SystemName;
};

constexpr std::array<TSystemName, 14> kSystemNames = {{
    {"Courier", "CourierNew"},
    {"Courier-Bold", "CourierNewBold"},
    {"Courier-BoldOblique", "CourierNewBoldItalic"},
    {"Courier-Oblique", "CourierNewItalic"},
    {"Helvetica", "Arial"},
    {"Helvetica-Bold", "ArialBold"},
    {"Helvetica-BoldOblique", "ArialBoldItalic"},
    {"Helvetica-Oblique", "ArialItalic"},
    {"Symbol", "Symbol"},
    {"Times-Bold", "TimesNewRomanBold"},
    {"Times-BoldItalic", "TimesNewRomanBoldItalic"},
    {"Times-Italic", "TimesNewRomanItalic"},
    {"Times-Roman", "TimesNewRoman"},
    {"ZapfDingbats", "ArialUnicodeMS"},
}};

}  // namespace

const std::span<const TAliasRow> AliasTable(kAliasRows);

const TAliasRow* FindAlias(std::string_view baseFont) {
  for (const TAliasRow& row : kAliasRows) {
    if (row.Alias == baseFont || row.StandardName == baseFont) return &row;
  }
  return nullptr;
}

std::string_view SystemNameOf(std::string_view standardName) {
  for (const TSystemName& row : kSystemNames) {
    if (row.StandardName == standardName) return row.SystemName;
  }
  return {};
}

}  // namespace PDStdFontMap
