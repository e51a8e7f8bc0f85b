// The pieces stamps are made of: colours, numbers in content, fonts, the formatted-text tags.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "stamp/FormattedTextParser.h"
#include "stamp/StampColor.h"
#include "stamp/StampExceptions.h"
#include "stamp/StampFont.h"
#include "stamp/StampNumber.h"

TEST(StampColorTest, NamesAndHexadecimal) {
  struct Case {
    const char* Text;
    std::optional<TkvStampColor> Expected;
  };
  const Case cases[] = {
      {"red", TkvStampColor{1, 0, 0}},
      {"NAVY", TkvStampColor{0, 0, 128 / 255.0}},
      {"Silver", TkvStampColor{192 / 255.0, 192 / 255.0, 192 / 255.0}},
      {"fuchsia", TkvStampColor{1, 0, 1}},
      {"#00FF00", TkvStampColor{0, 1, 0}},
      {"0000ff", TkvStampColor{0, 0, 1}},
      {"#80ff00", TkvStampColor{128 / 255.0, 1, 0}},
      {"#12345", std::nullopt},
      {"#1234567", std::nullopt},
      {"#GG0000", std::nullopt},
      {"reddish", std::nullopt},
      {"orange", std::nullopt},  // not one of the sixteen
      {"", std::nullopt},
      {"#", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TkvStampColor::Parse(c.Text), c.Expected) << c.Text;
  }
}

TEST(StampNumberTest, ShortFixedFormsWhateverTheValue) {
  struct Case {
    double Value;
    const char* Expected;
  };
  const Case cases[] = {{0, "0"},       {-0.0, "0"},         {1, "1"},
                        {-2.5, "-2.5"}, {0.12345, "0.1235"}, {612, "612"},
                        {1e-9, "0"},    {1e300, "10000000"}, {-1e300, "-10000000"},
                        {NAN, "0"},     {INFINITY, "0"}};
  for (const Case& c : cases) EXPECT_EQ(StampNumber::Format(c.Value), c.Expected) << c.Value;
}

TEST(StampFontTest, FaceNamesAndStylesPickAStandardFont) {
  struct Case {
    const char* Face;
    bool Bold, Italic;
    const char* BaseFont;
  };
  const Case cases[] = {
      {"Arial", false, false, "Helvetica"},
      {"arial", true, true, "Helvetica-BoldOblique"},
      {"Times New Roman", false, true, "Times-Italic"},
      {"TIMES", true, false, "Times-Bold"},
      {"Courier New", true, false, "Courier-Bold"},
      {"Helvetica-Bold", false, false, "Helvetica-Bold"},
      {"Symbol", true, true, "Symbol"},
      {"ZapfDingbats", false, false, "ZapfDingbats"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TkvStampFont::Resolve(c.Face, c.Bold, c.Italic).BaseFont(), c.BaseFont) << c.Face;
  }
}

TEST(StampFontTest, AnUnknownFaceIsAClearError) {
  for (const char* face : {"Comic Sans", "", "helvetica-bold"}) {
    try {
      TkvStampFont::Resolve(face, false, false);
      ADD_FAILURE() << face << " resolved";
    } catch (const ExStampError& error) {
      EXPECT_EQ(error.what(), std::string("Unknown font (") + face + ")");
    }
  }
}

TEST(StampFontTest, TextIsEncodedAndMeasuredInTheFontsCodes) {
  TkvStampFont helvetica = TkvStampFont::Resolve("Arial", false, false);
  EXPECT_EQ(helvetica.Encode(u"A\u00E9\u20AC\u0416"), "A\xE9\x80?");
  // Published Helvetica widths: A 667, space 278, the euro 556.
  EXPECT_DOUBLE_EQ(helvetica.Width("A A\x80"), (667 + 278 + 667 + 556) / 1000.0);
  EXPECT_GT(helvetica.Ascent(), 0.6);
  EXPECT_LT(helvetica.Descent(), -0.1);
  TkvStampFont symbol = TkvStampFont::Resolve("Symbol", false, false);
  EXPECT_EQ(symbol.Encode(u"a\u0416"), "a\x16");
  EXPECT_GT(symbol.Ascent(), 0.5) << "taken from the bounding box";
  EXPECT_DOUBLE_EQ(TkvStampFont::Resolve("Courier", false, false).Width("iW"), 1.2);
}

namespace {

// A run's style in short: face, size, flags "BIUS" (dots where off), and its text.
std::string Describe(const TkvStampTextRun& run) {
  std::string flags;
  flags += run.Bold ? 'B' : '.';
  flags += run.Italic ? 'I' : '.';
  flags += run.Underline ? 'U' : '.';
  flags += run.StrikeOut ? 'S' : '.';
  char size[16];
  std::snprintf(size, sizeof size, "%g", run.Size);
  return run.Face + "/" + size + "/" + flags + ":" + std::string(run.Text.begin(), run.Text.end());
}

}  // namespace

TEST(FormattedTextParserTest, TagsSplitTheTextIntoStyledRuns) {
  struct Case {
    const char16_t* Text;
    std::vector<std::string> Runs;
  };
  const Case cases[] = {
      {u"plain", {"Arial/12/....:plain"}},
      {u"a<B>b</B>c", {"Arial/12/....:a", "Arial/12/B...:b", "Arial/12/....:c"}},
      {u"<b><i>x</i></b>", {"Arial/12/BI..:x"}},
      {u"<U>u</u><S>s</S>", {"Arial/12/..U.:u", "Arial/12/...S:s"}},
      {u"<B><B>x</B>y</B>z", {"Arial/12/B...:xy", "Arial/12/....:z"}},
      {u"<FONT SIZE=20 FACE=\"Times New Roman\">big</FONT>small",
       {"Times New Roman/20/....:big", "Arial/12/....:small"}},
      {u"<font size='9'>a<FONT face=Courier>b</Font>c</font>d",
       {"Arial/9/....:a", "Courier/9/....:b", "Arial/9/....:c", "Arial/12/....:d"}},
      {u"<FONT CHARSET=SYMBOL_CHARSET>abg</FONT>", {"Symbol/12/....:abg"}},
      {u"<FONT CHARSET=GREEK_CHARSET SIZE=x>a</FONT>", {"Arial/12/....:a"}},
      // Closing tags without their opening ones, and anything else in brackets, stay text or
      // do nothing.
      {u"</B>a</FONT>b", {"Arial/12/....:ab"}},
      {u"Page <%PageNo%> of <%TotPage%>", {"Arial/12/....:Page <%PageNo%> of <%TotPage%>"}},
      {u"<BR>x<Bold>y", {"Arial/12/....:<BR>x<Bold>y"}},
      {u"<B unclosed", {"Arial/12/....:<B unclosed"}},
      {u"a < b <B", {"Arial/12/....:a < b <B"}},
      {u"", {}},
  };
  TkvStampTextRun defaults;
  for (const Case& c : cases) {
    std::vector<std::string> runs;
    for (const TkvStampTextRun& run : TkvFormattedTextParser::Parse(c.Text, defaults)) {
      runs.push_back(Describe(run));
    }
    EXPECT_EQ(runs, c.Runs) << std::string(c.Text,
                                           c.Text + std::char_traits<char16_t>::length(c.Text));
  }
}

TEST(FormattedTextParserTest, ColoursByNameOrHexadecimal) {
  TkvStampTextRun defaults;
  defaults.Color = TkvStampColor{0, 0, 1};
  std::vector<TkvStampTextRun> runs = TkvFormattedTextParser::Parse(
      u"<FONT COLOR=red>r</FONT><FONT COLOR=\"#00FF00\">g</FONT><FONT COLOR=nonsense>d</FONT>",
      defaults);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].Color, (TkvStampColor{1, 0, 0}));
  EXPECT_EQ(runs[1].Color, (TkvStampColor{0, 1, 0}));
  EXPECT_EQ(runs[2].Color, defaults.Color) << "a colour that does not parse is ignored";
}
