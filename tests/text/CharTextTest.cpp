// What text a shown character stands for: ToUnicode maps, glyph names, encodings, and fonts
// that are broken, missing or of no use.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TextTestDocument.h"
#include "devices/CharUnicode.h"
#include "devices/ToUnicodeMap.h"

using TextTest::LoadedDocument;
using TextTest::OnePage;
using TextTest::ShowAt;

TEST(CharTextTest, ToUnicodeDestinationsAreKeptWhole) {
  TkvToUnicodeMap map(
      "/CIDInit /ProcSet findresource begin begincmap\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n"
      "6 beginbfchar <01> <0066006C> <02> <> <03> <D835DC00> <0004> <0041>\n"
      "<0G> <0042> <0102030405> <0043> <05> /space endbfchar\n"
      "4 beginbfrange <10> <12> <0061> <20> <22> [<0058> <00590059>] <30> <31> <00660069>\n"
      "<40> <3F> <0041> endbfrange\n"
      "1 beginbfchar <11> <005A> endbfchar\n"
      "endcmap");
  struct Case {
    int64_t Code;
    std::optional<std::u16string> Text;
  };
  for (const Case& c :
       {Case{1, u"fl"}, Case{2, u""}, Case{3, u"\U0001D400"}, Case{4, u"A"}, Case{5, u" "},
        Case{0x10, u"a"}, Case{0x11, u"Z"}, Case{0x12, u"c"}, Case{0x20, u"X"}, Case{0x21, u"YY"},
        Case{0x22, std::nullopt}, Case{0x31, u"fj"}, Case{0x3F, std::nullopt},
        Case{0x40, std::nullopt}, Case{0x0102030405, std::nullopt}}) {
    EXPECT_EQ(map.Lookup(c.Code), c.Text) << c.Code;
  }
}

// Maps cut short or malformed keep what was read before the damage.
TEST(CharTextTest, BrokenToUnicodeMapsKeepWhatTheyHold) {
  struct Case {
    const char* Map;
    int64_t Code;
    std::optional<std::u16string> Text;
  };
  for (const Case& c :
       {Case{"beginbfchar <01>", 1, std::nullopt}, Case{"beginbfchar <01> <0041> <02>", 1, u"A"},
        Case{"beginbfrange <00> <03> [<0041> <0042>", 1, u"B"},
        Case{"beginbfrange <00> <03>", 0, std::nullopt},
        Case{"beginbfchar <01> <00", 1, std::nullopt},
        Case{"beginbfchar <01> (A) <02> <0042> endbfchar", 2, u"B"}, Case{"", 0, std::nullopt}}) {
    EXPECT_EQ(TkvToUnicodeMap(c.Map).Lookup(c.Code), c.Text) << c.Map;
  }
}

TEST(CharTextTest, GlyphNames) {
  struct Case {
    const char* Name;
    const char16_t* Text;
  };
  for (Case c :
       {Case{"A", u"A"}, Case{"eacute", u"\u00e9"}, Case{"uni0041", u"A"},
        Case{"uni00410042", u"AB"}, Case{"uniD800", u""}, Case{"uni004", u""},
        Case{"u1D400", u"\U0001D400"}, Case{"u0041", u"A"}, Case{"u110000", u""},
        Case{"f_i", u"fi"}, Case{"f_f_l", u"ffl"}, Case{"a.sc", u"a"}, Case{"one.oldstyle", u"1"},
        Case{".notdef", u""}, Case{"g123", u""}, Case{"a_zz9", u""}}) {
    EXPECT_EQ(TkvCharUnicode::GlyphNameText(c.Name, false), c.Text) << c.Name;
  }
  EXPECT_EQ(TkvCharUnicode::GlyphNameText("a1", true), u"\u2701");  // ZapfDingbats
}

TEST(CharTextTest, LigaturesComeOutAsTheirLetters) {
  // WinAnsi has no ligatures: Differences name them.
  PdfBuilder objects;
  objects.Object(6,
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << "
                 "/Differences [1 /fi /ffl /uniFB01 /f_f] >> >>");
  LoadedDocument loaded(
      OnePage(ShowAt(10, 100, "\\001\\002\\003\\004", 10, "/F2"), "/F2 6 0 R", objects));
  EXPECT_EQ(loaded.Lines(), std::vector<std::u16string>{u"fifflfiff"});
}

TEST(CharTextTest, Type3TextComesFromItsEncoding) {
  PdfBuilder objects;
  objects
      .Object(6,
              "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
              "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /bullet 7 0 R /A 7 0 R >> "
              "/Encoding << /Type /Encoding /Differences [65 /A /bullet] >> "
              "/FirstChar 65 /LastChar 66 /Widths [1000 1000] >>")
      .Stream(7, "", "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f");
  LoadedDocument loaded(OnePage(ShowAt(10, 100, "AAB", 10, "/F3"), "/F3 6 0 R", objects));
  EXPECT_EQ(loaded.Lines(), std::vector<std::u16string>{u"AA\u2022"});
  std::vector<TkvLine> lines = loaded.Document().PageLines(1);
  ASSERT_EQ(lines.size(), 1u);
  // Each glyph an em (10 points) wide.
  EXPECT_NEAR(lines[0].Boxes()[1].Left - lines[0].Boxes()[0].Left, 10, 1e-6);
}

// Fonts that are missing, broken or say nothing about their text: no crash, and the text
// that can be known.
TEST(CharTextTest, FontsOfNoUse) {
  struct Case {
    const char* Name;
    std::string Font;   // object 6
    std::string Extra;  // object 7
    const char* Shown;  // shown with /F2 at 10 points
    std::vector<std::u16string> Lines;
  };
  const std::string symbolicTrueType =
      "<< /Type /Font /Subtype /TrueType /BaseFont /Wingish /FontDescriptor 7 0 R >>";
  for (const Case& c : std::vector<Case>{
           {"no such resource",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            "",
            "",
            {}},
           {"a symbolic font without encoding or map",
            symbolicTrueType,
            "<< /Type /FontDescriptor /FontName /Wingish /Flags 4 >>",
            "\\001\\002AB",
            {u"AB"}},
           {"a program that is not one",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Broken /FontDescriptor 7 0 R >>",
            "<< /Type /FontDescriptor /FontName /Broken /Flags 32 /FontFile 8 0 R >>",
            "Hello",
            {u"Hello"}},
           {"a composite font without descendants",
            "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H >>",
            "",
            "\\000A\\000B",
            {}},
           {"a composite font with a map of its own",
            "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H "
            "/DescendantFonts [7 0 R] /ToUnicode 8 0 R >>",
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry "
            "(Adobe) /Ordering (Identity) /Supplement 0 >> /DW 500 >>",
            "\\000A\\000B\\000C",
            {u"Hi"}},
           {"a composite font without program or map: CIDs as characters, $FFFF a blank",
            "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H "
            "/DescendantFonts [7 0 R] >>",
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry "
            "(Adobe) /Ordering (Identity) /Supplement 0 >> >>",
            "\\000A\\377\\377\\000B",
            {u"A B"}},
           {"a ToUnicode map that is not a stream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 12 >>",
            "",
            "Hello",
            {u"Hello"}},
       }) {
    PdfBuilder objects;
    objects.Object(6, c.Font);
    if (!c.Extra.empty()) objects.Object(7, c.Extra);
    objects.Stream(8, "",
                   c.Font.find("Type0") != std::string::npos
                       ? "beginbfchar <0041> <0048> <0042> <0069> <0043> <> endbfchar"
                       : "not a font program at all");
    std::string fonts = c.Shown[0] ? "/F2 6 0 R" : "";
    LoadedDocument loaded(
        OnePage(ShowAt(10, 100, c.Shown[0] ? c.Shown : "abc", 10, "/F2"), fonts, objects));
    EXPECT_EQ(loaded.Lines(), c.Lines) << c.Name;
  }
}

// What the font program itself tells, when the PDF does not: the encoding built into a CFF
// program (it puts A B C at 0x21..0x23), and the Unicode map of a TrueType program behind a
// composite font without a ToUnicode map (glyphs 1..3 are A B C, glyph 4 has no character).
TEST(CharTextTest, TextTheProgramTells) {
  std::string cff = TestSupport::ReadFile(ORVEX_TEST_DATA_DIR "/fonts/type1c.cff");
  std::string ttf = TestSupport::ReadFile(ORVEX_TEST_DATA_DIR "/fonts/cid.ttf");
  PdfBuilder objects;
  objects.Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /BarsType1C /FontDescriptor 7 0 R >>")
      .Object(7, "<< /Type /FontDescriptor /FontName /BarsType1C /Flags 4 /FontFile3 8 0 R >>")
      .Stream(8, "/Subtype /Type1C", cff)
      .Object(9,
              "<< /Type /Font /Subtype /Type0 /BaseFont /Bars /Encoding /Identity-H "
              "/DescendantFonts [10 0 R] >>")
      .Object(10,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Bars /CIDSystemInfo << /Registry "
              "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 11 0 R "
              "/CIDToGIDMap /Identity >>")
      .Object(11, "<< /Type /FontDescriptor /FontName /Bars /Flags 4 /FontFile2 12 0 R >>")
      .Stream(12, "", ttf);
  LoadedDocument loaded(OnePage(
      ShowAt(10, 150, "!\"#", 10, "/F2") + "BT /F3 10 Tf 10 100 Td <0001000200030004> Tj ET",
      "/F2 6 0 R /F3 9 0 R", objects));
  EXPECT_EQ(loaded.Lines(), (std::vector<std::u16string>{u"ABC", u"ABC"}));
}
