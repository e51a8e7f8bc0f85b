// The PostScript tokenizer, the CMap parser and its lookups, and the range index behind them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fonts/CMapExceptions.h"
#include "fonts/PDCMapParser.h"
#include "fonts/PSTokenizer.h"
#include "fonts/RangeIndex.h"

namespace {

std::vector<std::string> Tokens(std::string_view text) {
  TkvPSTokenizer tokenizer(text);
  std::vector<std::string> tokens;
  std::string token;
  while (tokenizer.NextToken(token)) tokens.push_back(token);
  return tokens;
}

// A CMap program around the given sections.
std::string CMap(const std::string& body) {
  return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n" + body +
         "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

TEST(PSTokenizerTest, SplitsTokensAsCMapsWriteThem) {
  struct TCase {
    const char* Text;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"/Registry (Adobe) def", {"/Registry", "(Adobe)", "def"}},
      {"<00 4 1> <0042>", {"<0041>", "<0042>"}},
      {"[<01>/a]", {"[", "<01>", "/a", "]"}},
      {"/../x", {"/..", "/x"}},
      {"% a comment\n12 begincidrange % another\nendcidrange",
       {"12", "begincidrange", "endcidrange"}},
      {"(a\\)b) x", {"(a)b)", "x"}},
      {"/CIDInit/ProcSet", {"/CIDInit", "/ProcSet"}},
      // A dictionary reads as one hexadecimal-string token up to the first ">".
      {"<< /Registry (Adobe) >> def", {"<</Registry(Adobe)>", ">", "def"}},
      {"  \r\n\t ", {}},
      {") > }", {")", ">", "}"}},
      {"(unterminated", {"(unterminated"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Tokens(c.Text), c.Expected) << c.Text;
  }
}

TEST(PSTokenizerTest, LongTokensAreCutButFullyConsumed) {
  std::string name = "/" + std::string(300, 'x');
  std::vector<std::string> tokens = Tokens(name + " next");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].size(), TkvPSTokenizer::kMaxTokenLength);
  EXPECT_EQ(tokens[1], "next");
}

TEST(CMapParserTest, ReadsCollectionAndWritingMode) {
  TkvPDCMapParser parser(
      CMap("/CIDSystemInfo 3 dict dup begin\n/Registry (Adobe) def\n/Ordering (Japan1) def\n"
           "/Supplement 6 def\nend def\n/WMode 1 def\n/UniJIS-UTF16-H usecmap"));
  EXPECT_EQ(parser.Registry(), "Adobe");
  EXPECT_EQ(parser.Ordering(), "Japan1");
  EXPECT_EQ(parser.Supplement(), "6");
  EXPECT_EQ(parser.WMode(), 1);
  EXPECT_EQ(parser.UseCMapName(), "UniJIS-UTF16-H");
}

TEST(CMapParserTest, DictionaryFormOfCollectionLeavesItEmpty) {
  TkvPDCMapParser parser(
      CMap("/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "1 beginbfchar <01> <0041> endbfchar"));
  EXPECT_EQ(parser.Registry(), "");
  EXPECT_EQ(parser.Ordering(), "");
  EXPECT_EQ(parser.WMode(), 0);
  EXPECT_EQ(parser.Lookup(1), 0x41);
}

TEST(CMapParserTest, LookupsOfToUnicodeSections) {
  TkvPDCMapParser parser(
      CMap("2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange\n"
           "3 beginbfrange\n<03> <05> <0041>\n<10> <12> [<0061> <0062> <0063>]\n"
           "<20> <20> <00660069>\nendbfrange\n"
           "3 beginbfchar\n<01> <0066>\n<01> <0067>\n<02> <D835DC00>\nendbfchar\n"
           "1 begincidrange 100 200 7 endcidrange\n"
           "1 begincidchar <8140> 633 endcidchar"));
  struct TCase {
    int64_t Code;
    int64_t Expected;
  };
  const TCase cases[] = {
      {3, 0x41},          {4, 0x42},    {5, 0x43},    {6, -1},     // bfrange
      {0x10, 0x61},       {0x11, 0x62}, {0x12, 0x63}, {0x13, -1},  // array destination
      {0x20, 0x00660069},                                          // all digits of a range
      {1, 0x67},                                                   // the later bfchar wins
      {2, 0xD835},                                                 // the first four digits
      {100, 7},           {150, 57},    {201, -1},                 // decimal cidrange
      {0x8140, 633},                                               // cidchar
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(parser.Lookup(c.Code), c.Expected) << c.Code;
  }
  // LookupRange sees the ranges only.
  EXPECT_EQ(parser.LookupRange(1), -1);
  EXPECT_EQ(parser.LookupRange(4), 0x42);
  ASSERT_EQ(parser.CodespaceRanges().size(), 2u);
  EXPECT_EQ(parser.CodespaceRanges()[0].Length, 1);
  EXPECT_EQ(parser.CodespaceRanges()[1].Length, 2);
  EXPECT_EQ(parser.CodespaceRanges()[1].Low, 0x8000u);
}

TEST(CMapParserTest, TheLastMatchingRangeWins) {
  TkvPDCMapParser parser(
      CMap("3 begincidrange\n<0000> <00FF> 1000\n<0010> <0020> 2000\n<0018> <0030> 3000\n"
           "endcidrange\n1 begincidrange <0000> <0001> 4000 endcidrange"));
  struct TCase {
    int64_t Code;
    int64_t Expected;
  };
  const TCase cases[] = {
      {0x00, 4000}, {0x01, 4001},  // the later section covers the first range
      {0x02, 1002}, {0x0F, 1015},  // the first range alone
      {0x10, 2000}, {0x17, 2007},  // the second range over the first
      {0x18, 3000}, {0x20, 3008},  // the third over the second
      {0x30, 3024}, {0x31, 1049}, {0xFF, 1255}, {0x100, -1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(parser.LookupRange(c.Code), c.Expected) << c.Code;
  }
}

TEST(CMapParserTest, EmptyRangesNeverMatch) {
  TkvPDCMapParser parser(CMap("1 begincidrange <20> <10> 5 endcidrange"));
  EXPECT_EQ(parser.Ranges().size(), 1u);
  EXPECT_EQ(parser.LookupRange(0x10), -1);
  EXPECT_EQ(parser.LookupRange(0x20), -1);
}

TEST(CMapParserTest, NotANumberRaises) {
  const char* bodies[] = {
      "1 begincidrange <00> <10> abc endcidrange",
      "1 beginbfchar <01> /space endbfchar",
      "1 begincidrange <0G> <10> 1 endcidrange",
      "1 begincidrange <> <10> 1 endcidrange",
      "/WMode vertical def",
      "1 beginbfrange <01> <02> <0123456789ABCDEF01> endbfrange",  // too many digits to hold
      "1 begincidrange 99999999999999999999 1 1 endcidrange",
  };
  for (const char* body : bodies) {
    EXPECT_THROW(TkvPDCMapParser parser(CMap(body)), ExCMapConvertError) << body;
  }
}

TEST(CMapParserTest, TruncatedSectionsEndQuietly) {
  const char* texts[] = {
      "begincidrange <00> <10>",
      "beginbfrange <00>",
      "beginbfrange <00> <03> [<41> <42>",
      "beginbfchar <01>",
      "begincodespacerange <00>",
      "begincodespacerange <00> <FFFF> <0000000000> <FFFFFFFFFF> <GG> <HH> endcodespacerange",
  };
  for (const char* text : texts) {
    EXPECT_NO_THROW(TkvPDCMapParser parser(text)) << text;
  }
  TkvPDCMapParser array("beginbfrange <00> <03> [<41> <42>");
  EXPECT_EQ(array.Lookup(1), 0x42);
  TkvPDCMapParser codespace(
      "begincodespacerange <00> <FFFF> <0000000000> <FFFFFFFFFF> <GG> <HH> endcodespacerange");
  EXPECT_TRUE(codespace.CodespaceRanges().empty());
}

TEST(CMapParserTest, UsedCMapGoesUnderItsOwnEntries) {
  TkvPDCMapParser base(
      CMap("/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def /Ordering (Japan1) def end def\n"
           "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
           "1 begincidrange <0000> <00FF> 100 endcidrange\n1 begincidchar <0041> 7 endcidchar"));
  TkvPDCMapParser vertical(
      CMap("/WMode 1 def\n1 begincidrange <0040> <0042> 500 endcidrange\n"
           "1 begincidchar <0050> 9 endcidchar"));
  vertical.InsertUsedCMap(base);
  EXPECT_EQ(vertical.Lookup(0x10), 116);  // from the used CMap
  EXPECT_EQ(vertical.Lookup(0x41), 7);    // single mappings come before ranges
  EXPECT_EQ(vertical.Lookup(0x42), 502);  // its own range over the used one
  EXPECT_EQ(vertical.Lookup(0x50), 9);
  EXPECT_EQ(vertical.WMode(), 1);
  EXPECT_EQ(vertical.Registry(), "Adobe");
  EXPECT_EQ(vertical.CodespaceRanges().size(), 1u);
}

// The index must answer exactly as a scan of the list in order does.
TEST(RangeIndexTest, AgreesWithALinearScan) {
  std::mt19937 random(12345);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::pair<int64_t, int64_t>> ranges;
    int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      int64_t first = random() % 200;
      int64_t last = first + static_cast<int64_t>(random() % 60) - 5;  // some are empty
      ranges.emplace_back(first, last);
    }
    for (auto overlap :
         {TkvRangeIndex::TkvOverlap::olLastWins, TkvRangeIndex::TkvOverlap::olFirstWins}) {
      TkvRangeIndex index;
      index.Build(
          ranges.size(), [&](size_t i) { return ranges[i]; }, overlap);
      for (int64_t code = -2; code < 270; ++code) {
        int64_t expected = -1;
        for (size_t i = 0; i < ranges.size(); ++i) {
          if (ranges[i].first <= code && code <= ranges[i].second) {
            expected = static_cast<int64_t>(i);
            if (overlap == TkvRangeIndex::TkvOverlap::olFirstWins) break;
          }
        }
        ASSERT_EQ(index.Find(code), expected) << "round " << round << " code " << code;
      }
    }
  }
}

TEST(RangeIndexTest, PiecesStayLinearInTheRanges) {
  // Many small ranges under one wide range placed last: the wide range wins everywhere.
  std::vector<std::pair<int64_t, int64_t>> ranges;
  for (int64_t i = 0; i < 10000; ++i) ranges.emplace_back(2 * i, 2 * i);
  ranges.emplace_back(0, 30000);
  TkvRangeIndex index;
  index.Build(
      ranges.size(), [&](size_t i) { return ranges[i]; }, TkvRangeIndex::TkvOverlap::olLastWins);
  EXPECT_EQ(index.PieceCount(), 1u);
  EXPECT_EQ(index.Find(5000), 10000);
}

// Damaged programs either parse or raise the conversion error; nothing else escapes.
TEST(CMapParserTest, DamagedProgramsParseOrRaiseTheConversionError) {
  const std::string program = CMap(
      "/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def /Ordering (Japan1) def end def\n"
      "/UniJIS-UCS2-H usecmap\n2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange\n"
      "2 begincidrange <20> <7e> 1 <8140> <817e> 633 endcidrange\n"
      "2 beginbfrange <01> <03> [<0041> <0042> <0043>] <10> <20> <0061> endbfrange\n"
      "2 beginbfchar <01> <0066> <02> <D835DC00> endbfchar\n/WMode 1 def");
  const std::string alphabet = "<>[]()/% \n0123456789abcdefABCDEF-xyz\\";
  std::mt19937 random(777);
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = program;
    int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !damaged.empty(); ++e) {
      size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0:
          damaged[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          damaged.erase(at, 1 + random() % 20);
          break;
        default:
          damaged.resize(at);
          break;
      }
    }
    try {
      TkvPDCMapParser parser(damaged);
      parser.Lookup(static_cast<int64_t>(random() % 0x10000));
    } catch (const ExCMapConvertError&) {
      // The documented failure.
    }
  }
}
