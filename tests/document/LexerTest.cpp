// Tokens of PDF syntax.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "document/PDLexer.h"
#include "objects/PDBoolean.h"
#include "objects/PDCommand.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDReal.h"
#include "objects/PDString.h"

namespace {

// Each token of input as a short description: i:42 r:1.5 n:Name s:text h:digits c:cmd
// b:true null err eof.
std::vector<std::string> Tokens(const std::string& input, size_t max = 50) {
  TestSupport::MemoryFile file(input);
  TkvPDLexer lexer(file.Stream().Detach(), true);
  lexer.GetStream()->Reset();
  std::vector<std::string> tokens;
  while (tokens.size() < max) {
    std::unique_ptr<TkvPDBaseObject> t = lexer.GetObj();
    if (t->IsEOF()) break;
    if (t->IsInteger()) {
      tokens.push_back("i:" + std::to_string(static_cast<TkvPDInteger&>(*t).Value()));
    } else if (t->IsReal()) {
      tokens.push_back("r:" + TkvPDReal::Format(static_cast<TkvPDReal&>(*t).Value()));
    } else if (t->IsName()) {
      tokens.push_back("n:" + static_cast<TkvPDName&>(*t).Value());
    } else if (t->IsString()) {
      auto& s = static_cast<TkvPDString&>(*t);
      tokens.push_back((s.IsHex() ? "h:" : "s:") + s.RawValue());
    } else if (t->IsCommand()) {
      tokens.push_back("c:" + static_cast<TkvPDCommand&>(*t).Text());
    } else if (t->IsBoolean()) {
      tokens.push_back(static_cast<TkvPDBoolean&>(*t).Value() ? "b:true" : "b:false");
    } else if (t->IsNull()) {
      tokens.push_back("null");
    } else if (t->IsError()) {
      tokens.push_back("err");
    }
  }
  return tokens;
}

using V = std::vector<std::string>;

struct LexCase {
  std::string Input;
  V Expected;
};

class LexerTest : public testing::TestWithParam<LexCase> {};

std::string InputName(const testing::TestParamInfo<LexCase>& info) {
  return TestSupport::CaseName(info.index, info.param.Input);
}

TEST_P(LexerTest, Tokens) {
  EXPECT_EQ(Tokens(GetParam().Input), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Numbers, LexerTest,
                         testing::Values(LexCase{"-.5", {"r:-0.5"}}, LexCase{"4294967296", {"i:0"}},
                                         LexCase{"2147483648", {"i:-2147483648"}},
                                         LexCase{"4294967295", {"i:0"}},
                                         LexCase{"1.5.5", {"r:1.5", "r:0.5"}},
                                         LexCase{"1e5", {"i:1", "c:e5"}}, LexCase{"-", {"i:0"}},
                                         LexCase{"-17 +3", {"i:-17", "c:+3"}},
                                         LexCase{"3.", {"r:3"}}, LexCase{"0.1-2", {"r:0.12"}},
                                         LexCase{"99999999999999999999999", {"i:-159383553"}},
                                         LexCase{"12.25)", {"r:12.25", "err"}}),
                         InputName);

INSTANTIATE_TEST_SUITE_P(
    Strings, LexerTest,
    testing::Values(LexCase{"(a\\\nb)", {"s:ab"}}, LexCase{"(a\\\r\nb)", {"s:ab"}},
                    LexCase{"(\\101\\1012)", {"s:AA2"}}, LexCase{"(\\8)", {"s:8"}},
                    LexCase{"(\\777)", {"s:\xFF"}}, LexCase{"(a(b)c)", {"s:a(b)c"}},
                    LexCase{"(\\n\\r\\t\\b\\f\\(\\)\\\\)", {"s:\n\r\t\b\f()\\"}},
                    LexCase{"(line\r\nbreak)", {"s:line\r\nbreak"}},
                    LexCase{"(unterminated", {"s:unterminated"}}, LexCase{"(ends\\", {"s:ends"}},
                    LexCase{"<41 4 2>", {"h:4142"}}, LexCase{"<zz>", {"h:zz"}},
                    LexCase{"<4142", {"h:4142"}}),
    InputName);

INSTANTIATE_TEST_SUITE_P(
    NamesAndKeywords, LexerTest,
    testing::Values(LexCase{"/ x", {"n:", "c:x"}}, LexCase{"/A#20B/C", {"n:A B", "n:C"}},
                    LexCase{"true false null truex", {"b:true", "b:false", "null", "c:truex"}},
                    LexCase{"[/a]<</b 1>>", {"c:[", "n:a", "c:]", "c:<<", "n:b", "i:1", "c:>>"}},
                    LexCase{") { } >", {"err", "err", "err", "err"}},
                    LexCase{"% comment\n42 %tail", {"i:42"}}, LexCase{"BT*ET", {"c:BT*ET"}},
                    LexCase{std::string("\0\t\n\f\r 7", 7), {"i:7"}}),
    InputName);

TEST(LexerLimitsTest, LongNamesAndKeywordsAreSplit) {
  std::string letters(130, 'a');
  std::string name = std::string("/") + letters;
  std::string expectedName = std::string("n:") + std::string(127, 'a');
  std::string expectedKeyword = std::string("c:") + std::string(127, 'a');
  EXPECT_EQ(Tokens(name), (V{expectedName, "c:aa"}));
  EXPECT_EQ(Tokens(letters), (V{expectedKeyword, "c:aa"}));
  std::string longString = std::string("(") + std::string(100000, 'x') + ")";
  EXPECT_EQ(Tokens(longString)[0].size(), 100002u) << "strings have no length limit";
}

TEST(LexerLimitsTest, SkipToNextLine) {
  for (const char* input : {"abc\ndef", "abc\r\ndef", "abc\rdef"}) {
    TestSupport::MemoryFile file(input);
    TkvPDLexer lexer(file.Stream().Detach(), true);
    lexer.GetStream()->Reset();
    lexer.SkipToNextLine();
    EXPECT_EQ(lexer.GetChar(), 'd') << input;
  }
}

}  // namespace
