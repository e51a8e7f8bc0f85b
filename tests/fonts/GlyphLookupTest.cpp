// Which glyph of an embedded program a character draws, for every way a font kind reaches its
// glyphs, over the small programs of tests/data/fonts (make_fixtures.py there). Each glyph of
// those programs is a row of bars spelling its glyph index in binary, so the drawn outline
// tells which glyph was found, whatever index the lookup went through.
#include "fonts/GlyphLookup.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "FontTestDocument.h"
#include "TestSupport.h"
#include "fonts/FontProcessor.h"

namespace {

constexpr int kPixels = 50;  // 1000 font units per em: one unit is 0.05 pixel

std::string Fixture(const std::string& name) {
  return TestSupport::ReadFile(std::string(ORVEX_TEST_DATA_DIR) + "/fonts/" + name);
}

// The number a fixture glyph's bars spell: bar k (x = 60 + 120 k font units) sets bit k. 0 for
// an empty outline (.notdef), -1 when the glyph cannot be loaded.
int BarsOf(TkvFontProcessor& processor, uint32_t index) {
  std::set<int> bits;
  double penX = 0, penY = 0;
  int result = processor.DrawGlyph(
      std::u16string(1, static_cast<char16_t>(index)), kPixels, TkvFontProcessor::kModeGlyphIndex,
      [&](const TkvPointsList& points, bool, bool, double, double) {
        std::span<const double> v = points.Values();
        for (size_t i = 0; i + 2 < v.size();) {
          const int tag = static_cast<int>(v[i]);
          // Bars start at the baseline; the cap bar starts above it.
          if (tag == 1 && std::fabs(v[i + 2]) < 0.5) {
            bits.insert(static_cast<int>(std::lround((v[i + 1] / 0.05 - 60) / 120)));
          }
          i += tag == 4 ? 7 : tag == 3 ? 5 : 3;
        }
      },
      false, penY, penX);
  if (result != 0) return -1;
  int number = 0;
  for (int bit : bits) {
    if (bit < 0 || bit > 7) return -1;  // not a bar of the fixtures
    number |= 1 << bit;
  }
  return number;
}

// A font over a fixture program: the font dictionary as object 10, its descriptor 11, the
// program 12 and any further objects.
struct TEmbeddedFont {
  TEmbeddedFont(const std::string& program, const std::string& fontDict,
                const std::string& descriptorEntries, const std::string& fileDict,
                PdfBuilder pdf = PdfBuilder())
      : Doc(pdf.Object(10, fontDict)
                .Object(11, "<< /Type /FontDescriptor /FontName /ABCDEF+Bars " + descriptorEntries +
                                " >>")
                .Stream(12, fileDict, program),
            BuiltCMapFolder()),
        Font(Doc.Font(10)) {
    int error = -1;
    Processor = TkvFontProcessor::CreateFromProgram(*Font->GetFontProgram(), error, kPixels);
    EXPECT_EQ(error, 0);
    if (FT_FaceRec_* face = Processor->Face()) {
      Lookup = std::make_unique<TkvGlyphLookup>(*Font, face);
    }
  }

  // The bars of the glyph each character of text draws, decoded as a device would; 0 where
  // nothing is drawn. Empty when FreeType rejects the program.
  std::vector<int> Drawn(const std::u16string& text) {
    std::vector<int> drawn;
    if (!Lookup) return drawn;
    for (int index = 1; index <= static_cast<int>(text.size());) {
      TkvDecodedChar decoded;
      if (!Font->DecodeChar(text, index, decoded)) break;
      uint32_t glyph = Lookup->GlyphIndex(decoded.CharValue, decoded.GlyphName);
      drawn.push_back(glyph == 0 ? 0 : std::max(BarsOf(*Processor, glyph), 0));
      index += decoded.ByteCount;
    }
    return drawn;
  }

  FontTestDocument Doc;
  std::unique_ptr<TkvPDFont> Font;
  std::unique_ptr<TkvFontProcessor> Processor;
  std::unique_ptr<TkvGlyphLookup> Lookup;
};

std::string SimpleFontDict(const std::string& subtype, const std::string& encoding) {
  return "<< /Type /Font /Subtype /" + subtype + " /BaseFont /ABCDEF+Bars /FirstChar 0 " +
         "/LastChar 0 /Widths [1000] " + (encoding.empty() ? "" : "/Encoding " + encoding) +
         " /FontDescriptor 11 0 R >>";
}

std::string Flags(int flags, const std::string& fileKey) {
  return "/Flags " + std::to_string(flags) + " /" + fileKey + " 12 0 R";
}

std::u16string Text(const std::string& bytes) {
  return LiteralText(bytes);
}

// Glyph order of the TrueType fixtures: .notdef A B C quotedblleft bullet eacute ff.
constexpr int A = 1, B = 2, C = 3, kQuote = 4, kBullet = 5, kEacute = 6;
const char* const kWinAnsi = "/WinAnsiEncoding";
const char* const kDifferences =
    "<< /BaseEncoding /WinAnsiEncoding /Differences [1 /C /A /B /bullet /eacute /uni201C "
    "/u2022 /A.sc /nosuchglyph] >>";
// Codes 1..9 under kDifferences.
const std::string kDifferenceCodes = "\x01\x02\x03\x04\x05\x06\x07\x08\x09";
// A, B, C, quotedblleft, bullet, eacute, and Z, which no fixture holds.
const std::string kWinAnsiText = "ABC\x93\x95\xe9Z";

struct TSimpleCase {
  const char* Program;
  int Flags;
  const char* Encoding;
  std::string Shown;
  std::vector<int> Drawn;
};

}  // namespace

TEST(GlyphLookupTest, TrueTypeSimpleFonts) {
  const std::vector<TSimpleCase> cases = {
      // (3,1): names of the encoding through the glyph list, WinAnsi beyond ASCII included.
      {"tt_unicode.ttf", 32, kWinAnsi, kWinAnsiText, {A, B, C, kQuote, kBullet, kEacute, 0}},
      {"tt_unicode.ttf",
       32,
       kDifferences,
       kDifferenceCodes,
       {C, A, B, kBullet, kEacute, kQuote, kBullet, A, 0}},
      // Symbolic: the code in the map first, names when the code finds nothing.
      {"tt_unicode.ttf", 4, kWinAnsi, "AB\x95", {A, B, kBullet}},
      // (1,0): names through their Mac OS Roman codes.
      {"tt_mac.ttf", 32, kWinAnsi, kWinAnsiText, {A, B, C, kQuote, kBullet, kEacute, 0}},
      {"tt_mac.ttf", 32, kDifferences, "\x01\x02\x03\x04\x05", {C, A, B, kBullet, kEacute}},
      // (3,0): codes in the symbol range, whatever the flags say.
      {"tt_symbol.ttf", 4, "", "ABCaZ", {A, B, C, kBullet, 0}},
      {"tt_symbol.ttf", 32, kWinAnsi, "ABC", {A, B, C}},
      // No map: the post table's names, then nothing.
      {"tt_nocmap.ttf", 32, kWinAnsi, kWinAnsiText, {A, B, C, kQuote, kBullet, kEacute, 0}},
      // Neither map nor names: no code is taken for a glyph index.
      {"tt_bare.ttf", 4, "", "\x01\x02\x03\x07\x08\xff", {0, 0, 0, 0, 0, 0}},
  };
  for (const TSimpleCase& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " flags " + std::to_string(c.Flags) + " " + c.Encoding);
    TEmbeddedFont font(Fixture(c.Program), SimpleFontDict("TrueType", c.Encoding),
                       Flags(c.Flags, "FontFile2"), "");
    EXPECT_EQ(font.Drawn(Text(c.Shown)), c.Drawn);
  }
}

TEST(GlyphLookupTest, CffSimpleFonts) {
  // Glyph order .notdef A B C; the program's own encoding puts A B C at 0x21 0x22 0x23.
  const std::vector<TSimpleCase> cases = {
      // Symbolic without an encoding: the code in the built-in encoding.
      {"type1c.cff", 4, "", "!\"#A", {1, 2, 3, 0}},
      // By glyph name, the built-in encoding standing in for a name the program lacks.
      {"type1c.cff",
       32,
       "<< /Differences [1 /C /A /B 33 /nosuchglyph] >>",
       "\x01\x02\x03!",
       {3, 1, 2, 1}},
      {"type1c.cff", 32, "", "ABC", {1, 2, 3}},
  };
  for (const TSimpleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Flags) + " " + c.Encoding);
    TEmbeddedFont font(Fixture(c.Program), SimpleFontDict("Type1", c.Encoding),
                       Flags(c.Flags, "FontFile3"), "/Subtype /Type1C");
    EXPECT_EQ(font.Drawn(Text(c.Shown)), c.Drawn);
  }
}

namespace {

// A Type0 font, Identity-H, over a fixture program; cidToGid, when given, is object 13.
TEmbeddedFont CIDFont(const std::string& program, const std::string& subtype,
                      const std::string& fileKey, const std::string& fileDict,
                      const std::string& cidToGid = "") {
  PdfBuilder pdf;
  pdf.Object(14,
             "<< /Type /Font /Subtype /" + subtype +
                 " /BaseFont /ABCDEF+Bars /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
                 "/Supplement 6 >> /FontDescriptor 11 0 R " +
                 (cidToGid.empty() ? "" : "/CIDToGIDMap 13 0 R") + " >>");
  if (!cidToGid.empty()) pdf.Stream(13, "", cidToGid);
  return TEmbeddedFont(
      program,
      "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Bars /Encoding /Identity-H "
      "/DescendantFonts [14 0 R] >>",
      Flags(4, fileKey), fileDict, pdf);
}

// The bytes of a literal string showing cids, two bytes each.
std::u16string CIDs(std::initializer_list<uint16_t> cids) {
  std::u16string text;
  for (uint16_t cid : cids) {
    text += static_cast<char16_t>(cid >> 8);
    text += static_cast<char16_t>(cid & 0xFF);
  }
  return text;
}

}  // namespace

TEST(GlyphLookupTest, CIDKeyedCffThroughItsCharset) {
  // CIDs 17, 843 and 7887 are glyphs 1, 2 and 3; CID 5 and CID 65535 are not in the font.
  const std::u16string shown = CIDs({17, 843, 7887, 5, 65535, 0});
  const std::vector<int> drawn = {1, 2, 3, 0, 0, 0};
  EXPECT_EQ(
      CIDFont(Fixture("cid_keyed.cff"), "CIDFontType0", "FontFile3", "/Subtype /CIDFontType0C")
          .Drawn(shown),
      drawn);
  EXPECT_EQ(CIDFont(Fixture("cid_keyed.otf"), "CIDFontType0", "FontFile3", "/Subtype /OpenType")
                .Drawn(shown),
            drawn);
}

TEST(GlyphLookupTest, CIDTrueTypeByGlyphIndex) {
  // Identity: glyphs 4..6 have no Unicode value in the program and are drawn all the same;
  // glyph indexes beyond the program's glyphs draw nothing.
  EXPECT_EQ(CIDFont(Fixture("cid.ttf"), "CIDFontType2", "FontFile2", "")
                .Drawn(CIDs({1, 4, 5, 6, 7, 60000})),
            (std::vector<int>{1, 4, 5, 6, 0, 0}));
  // A CIDToGIDMap: CID 0..3 to glyphs 6 5 4 1; CIDs past its end, and a glyph index past the
  // program's, draw nothing.
  EXPECT_EQ(CIDFont(Fixture("cid.ttf"), "CIDFontType2", "FontFile2", "",
                    std::string("\x00\x06\x00\x05\x00\x04\x00\x01\xff\xff", 10))
                .Drawn(CIDs({0, 1, 2, 3, 4, 9, 65535})),
            (std::vector<int>{6, 5, 4, 1, 0, 0, 0}));
}

// A damaged character map: whatever FreeType keeps of it, every code gives an index within the
// program or none, in bounded time. Every byte of the cmap table is broken in turn.
TEST(GlyphLookupTest, BrokenCharacterMapsStayWithinTheProgram) {
  const std::string program = Fixture("tt_unicode.ttf");
  const size_t record = program.find("cmap");
  ASSERT_NE(record, std::string::npos);
  auto be32 = [&](size_t at) {
    return static_cast<size_t>(static_cast<uint8_t>(program[at])) << 24 |
           static_cast<size_t>(static_cast<uint8_t>(program[at + 1])) << 16 |
           static_cast<size_t>(static_cast<uint8_t>(program[at + 2])) << 8 |
           static_cast<uint8_t>(program[at + 3]);
  };
  const size_t offset = be32(record + 8), length = be32(record + 12);
  ASSERT_LE(offset + length, program.size());
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  for (size_t at = offset; at < offset + length; ++at) {
    for (char broken : {'\xff', '\x00', '\x7f'}) {
      std::string damaged = program;
      damaged[at] = broken;
      TEmbeddedFont font(damaged, SimpleFontDict("TrueType", kWinAnsi), Flags(32, "FontFile2"), "");
      for (int drawn : font.Drawn(Text(all))) {
        ASSERT_GE(drawn, 0) << "byte " << at;
        ASSERT_LE(drawn, 7) << "byte " << at;
      }
    }
  }
}

// An installed Type 1 program embedded as a symbolic font without an encoding: a code means
// the glyph the program's standard encoding puts there (0xE9 is Oslash there, eacute in
// Unicode); with an encoding, the encoding's glyph name decides.
TEST(GlyphLookupTest, Type1BuiltInEncoding) {
  const std::string path = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "Nimbus Sans absent";
  const std::string program = TestSupport::ReadFile(path);
  struct TCase {
    int Flags;
    const char* Encoding;
    const char* Expected;
  } cases[] = {{4, "", "Oslash"}, {32, kWinAnsi, "eacute"}};
  for (const TCase& c : cases) {
    TEmbeddedFont font(program, SimpleFontDict("Type1", c.Encoding), Flags(c.Flags, "FontFile"),
                       "");
    ASSERT_NE(font.Lookup, nullptr);
    TkvDecodedChar decoded;
    ASSERT_TRUE(font.Font->DecodeChar(Text("\xe9"), 1, decoded));
    EXPECT_EQ(font.Lookup->GlyphIndex(decoded.CharValue, decoded.GlyphName),
              FT_Get_Name_Index(font.Processor->Face(), c.Expected))
        << c.Expected;
  }
}
