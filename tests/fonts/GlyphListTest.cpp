#include "fonts/GlyphList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FontDataFiles.h"
#include "fonts/FontTables.h"
#include "fonts/PDEncoding.h"

namespace {

struct TNameCase {
  const char* Name;
  bool ZapfDingbats;
  uint16_t Expected;
};

TEST(GlyphListTest, ListsHoldThePublishedCounts) {
  EXPECT_EQ(FontTables::AdobeGlyphList.Names.size(), 4281u);
  EXPECT_EQ(FontTables::AdobeGlyphList.Codes.size(), 4281u);
  EXPECT_EQ(FontTables::ZapfDingbatsGlyphList.Names.size(), 201u);
  EXPECT_EQ(FontTables::ZapfDingbatsGlyphList.Codes.size(), 201u);
}

TEST(GlyphListTest, NamesAreStrictlyIncreasingInByteOrder) {
  for (const auto* list : {&FontTables::AdobeGlyphList, &FontTables::ZapfDingbatsGlyphList}) {
    EXPECT_TRUE(std::adjacent_find(list->Names.begin(), list->Names.end(),
                                   std::greater_equal<>()) == list->Names.end());
  }
}

TEST(GlyphListTest, SampleNames) {
  static const TNameCase kCases[] = {
      {"A", false, 0x41},
      {"a", false, 0x61},
      {"alpha", false, 0x3B1},
      {"space", false, 0x20},
      {"Euro", false, 0x20AC},
      {"Delta", false, 0x2206},
      {"Deltagreek", false, 0x394},
      {"apple", false, 0xF8FF},
      {"zukatakana", false, 0x30BA},      // the last name in byte order
      {"dalethatafpatah", false, 0x5D3},  // a sequence U+05D3 U+05B2: the first value
      {"a1", true, 0x2701},
      {"a191", true, 0x27BE},
      {"a100", true, 0x275E},
      {"unknownglyph", false, 0},
      {"", false, 0},
      {"", true, 0},
      {"ALPHA", false, 0},  // names are case-sensitive
      {"A ", false, 0},
      {"a1", false, 0},  // the dingbat names are only in their own list...
      {"A", true, 0},    // ...and the ZapfDingbats list holds nothing else
      {"space", true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.Name) + (c.ZapfDingbats ? " (ZapfDingbats)" : ""));
    EXPECT_EQ(GlyphNameToUnicode(c.Name, c.ZapfDingbats), c.Expected);
  }
}

// Names whose order differs between byte order and a case-insensitive, locale-aware
// comparison ("AEacute" sorts before "Aacute" in bytes, after it in a dictionary): a binary
// search in the wrong order would miss some of them.
TEST(GlyphListTest, EveryPublishedNameIsFound) {
  for (const auto& [file, zapf] :
       {std::pair{"agl/glyphlist.txt", false}, std::pair{"agl/zapfdingbats.txt", true}}) {
    auto entries = FontDataFiles::ReadGlyphList(file);
    ASSERT_FALSE(entries.empty()) << file;
    for (const auto& [name, value] : entries) {
      EXPECT_EQ(GlyphNameToUnicode(name, zapf), value) << file << ": " << name;
    }
  }
}

TEST(GlyphListTest, HostileNamesGiveZero) {
  EXPECT_EQ(GlyphNameToUnicode(std::string_view("A\0B", 3), false), 0);
  EXPECT_EQ(GlyphNameToUnicode(std::string_view("A\0", 2), false), 0);
  EXPECT_EQ(GlyphNameToUnicode("\xC3\xA9", false), 0);
  EXPECT_EQ(GlyphNameToUnicode("\xFF\xFF\xFF", false), 0);
  EXPECT_EQ(GlyphNameToUnicode(std::string(100000, 'z'), false), 0);
  EXPECT_EQ(GlyphNameToUnicode("zzzzzz", true), 0);
}

TEST(UnicodeToSymbolCodeTest, SampleValues) {
  static const std::pair<uint16_t, uint16_t> kCases[] = {
      {0x03B1, 97},   // alpha
      {0x0391, 65},   // Alpha
      {0x0020, 32},   // space
      {0x00A0, 32},   // no-break space
      {0x2200, 34},   // universal
      {0x2212, 45},   // minus
      {0x20AC, 160},  // Euro
      {0x2022, 183},  // bullet
      {0x2206, 68},   // Delta, as the glyph list reads it (INCREMENT)...
      {0x0394, 68},   // ...and as the Greek letter
      {0x2126, 87},   // Omega (OHM SIGN)
      {0x03A9, 87},   // Omega
      {0x00B5, 109},  // mu (MICRO SIGN)
      {0x03BC, 109},  // mu
      {0xF6D9, 211},  // copyrightserif, first of the private-use pieces
      {0xF8E5, 96},   // radicalex
      {0xF8FE, 254},  // bracerightbt, last of them
      {0xF8FF, 0},    // apple: the font has the glyph but no code for it
      {0x037E, 0},    // GREEK QUESTION MARK is shaped like a semicolon
      {0x0041, 0},    // Latin A is not in the Symbol font
      {0x0000, 0},   {0xFFFF, 0},
  };
  for (const auto& [value, code] : kCases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(UnicodeToSymbolCode(value), code);
  }
}

// A Symbol glyph name read through the glyph list and back gives the code it came from: the
// round trip a non-embedded Symbol font takes when it decodes characters.
TEST(UnicodeToSymbolCodeTest, InvertsTheSymbolEncoding) {
  int encoded = 0;
  for (int code = 0; code < 256; ++code) {
    auto name = PDEncoding::SymbolEncoding[code];
    if (name.empty()) continue;
    ++encoded;
    SCOPED_TRACE(std::string(name));
    uint16_t value = GlyphNameToUnicode(name, false);
    ASSERT_NE(value, 0);
    EXPECT_EQ(UnicodeToSymbolCode(value), code);
  }
  EXPECT_EQ(encoded, 189);
}

TEST(UnicodeToSymbolCodeTest, TableIsSortedAndHasNoCodeZero) {
  const auto& codes = FontTables::SymbolCodes;
  EXPECT_TRUE(std::adjacent_find(codes.begin(), codes.end(), [](const auto& a, const auto& b) {
                return a.Unicode >= b.Unicode;
              }) == codes.end());
  EXPECT_TRUE(std::none_of(codes.begin(), codes.end(), [](const auto& e) { return e.Code == 0; }));
}

}  // namespace
