// The text search device: how characters are measured and filed into lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "TextTestDocument.h"
#include "devices/PDSearchDev.h"

using TextTest::HelveticaWidth;
using TextTest::LoadedDocument;
using TextTest::OnePage;
using TextTest::ShowAt;

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// Strings on one baseline: a blank goes between them when the second starts more than 2 points
// from where the first ended, back or forward; forward, in text below 20 points, a tenth of an
// em is enough (word spaces of small text are narrower than 2 points).
TEST(LineFilingTest, BlankBetweenStringsApart) {
  struct Case {
    double Size;
    double Gap;  // points between the end of "Hello" and the start of "World"
    const char16_t* Line;
  };
  for (Case c :
       {Case{24, 3, u"Hello World"}, Case{24, 2.1, u"Hello World"}, Case{24, 1.9, u"HelloWorld"},
        Case{24, 0, u"HelloWorld"}, Case{24, -1.9, u"HelloWorld"}, Case{24, -2.1, u"Hello World"},
        Case{10, 1.1, u"Hello World"}, Case{10, 0.9, u"HelloWorld"}, Case{10, -1.9, u"HelloWorld"},
        Case{10, -40, u"Hello World"}, Case{6, 0.7, u"Hello World"}, Case{6, 0.5, u"HelloWorld"}}) {
    double hello = HelveticaWidth("Hello") * c.Size;
    std::string content = "BT /F1 " + Number(c.Size) + " Tf 1 0 0 1 10 100 Tm (Hello) Tj " +
                          Number(hello + c.Gap) + " 0 Td (World) Tj ET";
    LoadedDocument loaded(OnePage(content));
    EXPECT_EQ(loaded.Lines(), std::vector<std::u16string>{c.Line})
        << c.Size << " points, gap " << c.Gap;
  }
}

TEST(LineFilingTest, PositionAdjustmentsOfOneArray) {
  struct Case {
    const char* Array;
    const char16_t* Line;
  };
  for (Case c : {Case{"[(Hello) -300 (World)]", u"Hello World"},     // 3 points at 10
                 Case{"[(Hel) -50 (lo)]", u"Hello"},                 // kerning, 0.5 points
                 Case{"[(Hello ) -300 (World)]", u"Hello World"},    // no second blank
                 Case{"[(Hello) 3000 (World)]", u"Hello World"}}) {  // back over the text
    LoadedDocument loaded(OnePage("BT /F1 10 Tf 10 100 Td " + std::string(c.Array) + " TJ ET"));
    EXPECT_EQ(loaded.Lines(), std::vector<std::u16string>{c.Line}) << c.Array;
  }
}

// Baselines (counted from the top of the page) 13 and 14 share the band 2 (13/8 and 14/8 round
// to 2), 11 and 12 do not (1.375 rounds to 1, 1.5 to the even 2).
TEST(LineFilingTest, EightPointBandsRoundHalvesToEven) {
  struct Case {
    double First, Second;  // baselines from the top of a 200-point page
    std::vector<std::u16string> Lines;
  };
  for (const Case& c :
       {Case{13, 14, {u"A B"}}, Case{14, 13, {u"A B"}}, Case{11, 12, {u"A", u"B"}},
        Case{12, 11, {u"B", u"A"}}, Case{17, 20, {u"A B"}}, Case{19.9, 20.1, {u"A", u"B"}}}) {
    // Far apart along the line, so that only the bands decide.
    LoadedDocument loaded(
        OnePage(ShowAt(10, 200 - c.First, "A", 4) + ShowAt(100, 200 - c.Second, "B", 4)));
    EXPECT_EQ(loaded.Lines(), c.Lines) << c.First << " and " << c.Second;
  }
}

TEST(LineFilingTest, LinesComeTopOfThePageFirst) {
  // Shown bottom first, as many producers do.
  LoadedDocument loaded(
      OnePage(ShowAt(10, 50, "bottom") + ShowAt(10, 100, "middle") + ShowAt(10, 150, "top")));
  EXPECT_EQ(loaded.Lines(), (std::vector<std::u16string>{u"top", u"middle", u"bottom"}));
  std::vector<TkvLine> lines = loaded.Document().PageLines(1);
  EXPECT_EQ(lines[0].Key(), 50);
  EXPECT_EQ(lines[2].Key(), 150);
}

// A string that starts where the last one ended stays on its line, off the baseline by less
// than half an em: sub- and superscripts, whatever band they fall into.
TEST(LineFilingTest, SubAndSuperscriptsStayOnTheirLine) {
  const double r = 0.722 * 10;  // "R" is as wide as "H"
  std::string content = "BT /F1 10 Tf 10 100 Td (R) Tj /F1 7 Tf " + Number(r) +
                        " 4 Td (2) Tj /F1 10 Tf 3.892 -4 Td (Hello) Tj ET " +
                        ShowAt(10, 80, "World");
  LoadedDocument loaded(OnePage(content));
  EXPECT_EQ(loaded.Lines(), (std::vector<std::u16string>{u"R2Hello", u"World"}));
}

TEST(LineFilingTest, CharactersOfOneStringStayTogether) {
  // Text turned a quarter: each character in a band of its own, the string on one line.
  LoadedDocument loaded(OnePage("BT /F1 10 Tf 0 1 -1 0 100 20 Tm (Hello) Tj ET"));
  EXPECT_EQ(loaded.Lines(), std::vector<std::u16string>{u"Hello"});
}

// Boxes are the control boxes of the glyph outlines the raster device draws (Helvetica is drawn
// in the installed Nimbus Sans): "H" stands on the baseline and rises about 0.73 em.
TEST(LineFilingTest, BoxesAreTheGlyphOutlines) {
  LoadedDocument loaded(OnePage(ShowAt(10, 100, "H H", 10) +
                                "BT /F1 10 Tf 0 1 -1 0 150 20 Tm (H) Tj ET"));  // turned left
  std::vector<TkvLine> lines = loaded.Document().PageLines(1);
  ASSERT_EQ(lines.size(), 2u);
  const TkvLine& line = lines[0].Text() == u"H H" ? lines[0] : lines[1];
  const std::vector<TkvCharBox>& boxes = line.Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_GE(boxes[0].Left, 10);
  EXPECT_LE(boxes[0].Right, 10 + 7.22);
  EXPECT_NEAR(boxes[0].Right - boxes[0].Left, 5.8, 0.6);
  EXPECT_NEAR(boxes[0].Bottom, 100, 0.3);
  EXPECT_NEAR(boxes[0].Top, 100 - 7.3, 0.4);
  // The blank: no extent, where the pen stood.
  EXPECT_TRUE(boxes[1].Empty());
  EXPECT_NEAR(boxes[1].Left, 10 + 7.22, 1e-9);
  EXPECT_NEAR(boxes[1].Top, 100, 1e-9);
  EXPECT_NEAR(boxes[2].Left - boxes[0].Left, 7.22 + 2.78, 1e-9);
  // Turned a quarter, the box turns with the outline: as wide as the H is high.
  const TkvCharBox& turned = (lines[0].Text() == u"H" ? lines[0] : lines[1]).Boxes()[0];
  EXPECT_NEAR(turned.Right - turned.Left, boxes[0].Bottom - boxes[0].Top, 0.3);
  EXPECT_NEAR(turned.Bottom - turned.Top, boxes[0].Right - boxes[0].Left, 0.3);
  EXPECT_NEAR(turned.Right, 150, 0.3);  // the baseline, on the right of the turned glyph
}

// A character whose glyph the font lacks has no outline: its box is empty, at its origin.
TEST(LineFilingTest, GlyphsWithoutOutlineHaveEmptyBoxes) {
  PdfBuilder objects;
  objects.Object(6,
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences "
                 "[1 /uni2603] >> >>");
  LoadedDocument loaded(OnePage(ShowAt(10, 100, "H", 10) + ShowAt(17.22, 100, "\\001", 10, "/F2"),
                                "/F2 6 0 R", objects));
  std::vector<TkvLine> lines = loaded.Document().PageLines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Text(), u"H\u2603");
  const TkvCharBox& snowman = lines[0].Boxes()[1];
  EXPECT_TRUE(snowman.Empty());
  EXPECT_NEAR(snowman.Left, 17.22, 1e-9);
  EXPECT_NEAR(snowman.Top, 100, 1e-9);
}

TEST(LineFilingTest, AGlyphOfSeveralCharactersSharesItsBox) {
  // A ToUnicode map gives the glyph "A" the letters "ffi".
  PdfBuilder objects;
  objects.Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 7 0 R >>")
      .Stream(7, "", "begincmap 1 beginbfchar <41> <006600660069> endbfchar endcmap");
  LoadedDocument loaded(OnePage("BT /F2 10 Tf 10 100 Td (A) Tj ET", "/F2 6 0 R", objects));
  std::vector<TkvLine> lines = loaded.Document().PageLines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Text(), u"ffi");
  const std::vector<TkvCharBox>& boxes = lines[0].Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_DOUBLE_EQ(boxes[0].Right, boxes[1].Left);
  EXPECT_DOUBLE_EQ(boxes[1].Right, boxes[2].Left);
  EXPECT_NEAR(boxes[1].Right - boxes[1].Left, boxes[0].Right - boxes[0].Left, 1e-9);
}

TEST(LineFilingTest, APageOfTwoHundredThousandCharacters) {
  // 1000 strings of 200 characters, 0.19 points apart, bottom of the page to the top.
  std::string content = "BT /F1 2 Tf 5 5 Td\n";
  std::string string(200, 'l');
  for (int i = 0; i < 1000; ++i) content += "(" + string + ") Tj 0 0.19 Td\n";
  content += "ET";
  LoadedDocument loaded(OnePage(content, "", PdfBuilder(), 200, 200));
  size_t letters = 0;
  for (const std::u16string& line : loaded.Lines()) {
    letters += static_cast<size_t>(std::count(line.begin(), line.end(), u'l'));
  }
  EXPECT_EQ(letters, 200'000u);
}
