#include "fonts/PDEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fonts/BuiltInFont.h"
#include "fonts/GlyphList.h"

namespace {

struct TCodeCase {
  const TkvEncodingTable* Table;
  const char* TableName;
  int Code;
  const char* Glyph;
};

int EncodedCount(const TkvEncodingTable& table) {
  return static_cast<int>(
      std::count_if(table.begin(), table.end(), [](std::string_view n) { return !n.empty(); }));
}

TEST(EncodingTest, SampleCodes) {
  using namespace PDEncoding;
  static const TCodeCase kCases[] = {
      {&StandardEncoding, "Standard", 32, "space"},
      {&StandardEncoding, "Standard", 39, "quoteright"},
      {&StandardEncoding, "Standard", 96, "quoteleft"},
      {&StandardEncoding, "Standard", 164, "fraction"},
      {&StandardEncoding, "Standard", 225, "AE"},
      {&StandardEncoding, "Standard", 251, "germandbls"},
      {&StandardEncoding, "Standard", 127, ""},
      {&StandardEncoding, "Standard", 0, ""},
      {&MacRomanEncoding, "MacRoman", 39, "quotesingle"},
      {&MacRomanEncoding, "MacRoman", 128, "Adieresis"},
      {&MacRomanEncoding, "MacRoman", 202, "space"},     // the appendix's note on space
      {&MacRomanEncoding, "MacRoman", 219, "currency"},  // not the euro of later Mac OS
      {&MacRomanEncoding, "MacRoman", 222, "fi"},
      {&MacRomanEncoding, "MacRoman", 255, "caron"},
      {&MacRomanEncoding, "MacRoman", 173, ""},  // notequal: a Symbol character, not Latin
      {&MacRomanEncoding, "MacRoman", 240, ""},  // the Apple logo
      {&WinAnsiEncoding, "WinAnsi", 39, "quotesingle"},
      {&WinAnsiEncoding, "WinAnsi", 96, "grave"},
      {&WinAnsiEncoding, "WinAnsi", 128, "Euro"},
      {&WinAnsiEncoding, "WinAnsi", 142, "Zcaron"},
      {&WinAnsiEncoding, "WinAnsi", 149, "bullet"},
      {&WinAnsiEncoding, "WinAnsi", 158, "zcaron"},
      {&WinAnsiEncoding, "WinAnsi", 255, "ydieresis"},
      {&WinAnsiEncoding, "WinAnsi", 31, ""},
      {&MacExpertEncoding, "MacExpert", 32, "space"},
      {&MacExpertEncoding, "MacExpert", 61, "threequartersemdash"},
      {&MacExpertEncoding, "MacExpert", 87, "fi"},
      {&MacExpertEncoding, "MacExpert", 97, "Asmall"},
      {&MacExpertEncoding, "MacExpert", 251, "Ringsmall"},
      {&MacExpertEncoding, "MacExpert", 65, ""},
      {&PDFDocEncoding, "PDFDoc", 24, "breve"},
      {&PDFDocEncoding, "PDFDoc", 31, "tilde"},
      {&PDFDocEncoding, "PDFDoc", 128, "bullet"},
      {&PDFDocEncoding, "PDFDoc", 138, "minus"},
      {&PDFDocEncoding, "PDFDoc", 160, "Euro"},
      {&PDFDocEncoding, "PDFDoc", 159, ""},
      {&PDFDocEncoding, "PDFDoc", 173, ""},
      {&SymbolEncoding, "Symbol", 32, "space"},
      {&SymbolEncoding, "Symbol", 97, "alpha"},
      {&SymbolEncoding, "Symbol", 68, "Delta"},
      {&SymbolEncoding, "Symbol", 160, "Euro"},
      {&SymbolEncoding, "Symbol", 254, "bracerightbt"},
      {&SymbolEncoding, "Symbol", 240, ""},
      {&ZapfDingbatsEncoding, "ZapfDingbats", 32, "space"},
      {&ZapfDingbatsEncoding, "ZapfDingbats", 33, "a1"},
      {&ZapfDingbatsEncoding, "ZapfDingbats", 161, "a101"},
      {&ZapfDingbatsEncoding, "ZapfDingbats", 254, "a191"},
      {&ZapfDingbatsEncoding, "ZapfDingbats", 240, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.TableName) + " " + std::to_string(c.Code));
    EXPECT_EQ((*c.Table)[c.Code], c.Glyph);
  }
}

// Appendix D's notes on WinAnsiEncoding: the unused codes above 40 (octal) are bullets, the
// non-breaking space and the soft hyphen draw as space and hyphen.
TEST(EncodingTest, WinAnsiNotes) {
  for (int code : {127, 129, 141, 143, 144, 157}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(PDEncoding::WinAnsiEncoding[code], "bullet");
  }
  EXPECT_EQ(PDEncoding::WinAnsiEncoding[160], "space");
  EXPECT_EQ(PDEncoding::WinAnsiEncoding[173], "hyphen");
  for (int code = 0; code < 32; ++code) EXPECT_EQ(PDEncoding::WinAnsiEncoding[code], "") << code;
  for (int code = 32; code < 256; ++code) EXPECT_NE(PDEncoding::WinAnsiEncoding[code], "") << code;
}

TEST(EncodingTest, EncodedCodeCounts) {
  EXPECT_EQ(EncodedCount(PDEncoding::StandardEncoding), 149);
  EXPECT_EQ(EncodedCount(PDEncoding::MacRomanEncoding), 208);  // 223 Mac OS minus 15 Symbol
  EXPECT_EQ(EncodedCount(PDEncoding::WinAnsiEncoding), 224);
  EXPECT_EQ(EncodedCount(PDEncoding::MacExpertEncoding), 165);
  EXPECT_EQ(EncodedCount(PDEncoding::SymbolEncoding), 189);
  EXPECT_EQ(EncodedCount(PDEncoding::ZapfDingbatsEncoding), 202);
}

// Every glyph the Latin-text encodings name is a glyph of the Latin-text standard fonts, and
// every glyph of a standard font's built-in encoding has a width in that font.
TEST(EncodingTest, LatinEncodingsNameGlyphsOfTheTextFonts) {
  auto times = TkvBuiltInFont::CreateBuiltInFont("Times-Roman");
  ASSERT_TRUE(times);
  for (const auto* table : {&PDEncoding::StandardEncoding, &PDEncoding::MacRomanEncoding,
                            &PDEncoding::WinAnsiEncoding, &PDEncoding::PDFDocEncoding}) {
    for (auto name : *table) {
      if (name.empty()) continue;
      EXPECT_GE(times->GetGlyphWidth(name), 0) << name;
    }
  }
}

// Each named glyph of the encodings has a Unicode value in its glyph list, so text drawn
// through them can be searched.
TEST(EncodingTest, EveryGlyphHasAUnicodeValue) {
  for (const auto* table :
       {&PDEncoding::StandardEncoding, &PDEncoding::MacRomanEncoding, &PDEncoding::WinAnsiEncoding,
        &PDEncoding::PDFDocEncoding, &PDEncoding::MacExpertEncoding, &PDEncoding::SymbolEncoding}) {
    for (auto name : *table) {
      if (name.empty()) continue;
      EXPECT_NE(GlyphNameToUnicode(name, false), 0) << name;
    }
  }
  for (auto name : PDEncoding::ZapfDingbatsEncoding) {
    if (name.empty() || name == "space") continue;  // the dingbat list has no space
    EXPECT_NE(GlyphNameToUnicode(name, true), 0) << name;
  }
}

TEST(EncodingTest, EncodingByName) {
  static const std::pair<const char*, const TkvEncodingTable*> kCases[] = {
      {"StandardEncoding", &PDEncoding::StandardEncoding},
      {"MacRomanEncoding", &PDEncoding::MacRomanEncoding},
      {"WinAnsiEncoding", &PDEncoding::WinAnsiEncoding},
      {"MacExpertEncoding", &PDEncoding::MacExpertEncoding},
      {"PDFDocEncoding", &PDEncoding::PDFDocEncoding},
      {"winansiencoding", nullptr},
      {"WinAnsiEncoding ", nullptr},
      {"CustomEncoding", nullptr},
      {"Symbol", nullptr},
      {"", nullptr},
  };
  for (const auto& [name, table] : kCases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(PDEncoding::EncodingByName(name), table);
  }
}

}  // namespace
