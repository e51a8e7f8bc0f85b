// Objects assembled from tokens: arrays, dictionaries, references, streams.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "document/PDParser.h"
#include "objects/PDArray.h"
#include "objects/PDCommand.h"
#include "objects/PDDictionary.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDInteger.h"
#include "objects/PDStream.h"

namespace {

class ParserTest : public testing::Test {
 protected:
  TkvPDParser& Parse(const std::string& input, bool allowStreams = false) {
    FParser.reset();
    FFile = std::make_unique<TestSupport::MemoryFile>(input);
    FParser = std::make_unique<TkvPDParser>(
        nullptr, allowStreams, std::make_unique<TkvPDLexer>(FFile->Stream().Detach(), true));
    return *FParser;
  }

  // The parser reads the file's data: it is declared after the file and freed first.
  std::unique_ptr<TestSupport::MemoryFile> FFile;
  std::unique_ptr<TkvPDParser> FParser;
};

TEST_F(ParserTest, ReferencesNeedTwoIntegersAndR) {
  auto& parser = Parse("1 0 R 1 0 obj 1 R");
  auto ref = parser.GetObj();
  ASSERT_TRUE(ref->IsIndirectRef());
  EXPECT_EQ(ref->ObjNum(), 1);
  EXPECT_EQ(ref->GenNum(), 0);
  auto one = parser.GetObj();
  EXPECT_TRUE(one->IsInteger());
  auto zero = parser.GetObj();
  ASSERT_TRUE(zero->IsInteger()) << "0 stays the current token after 1 0 obj";
  EXPECT_TRUE(parser.GetObj()->IsCommandEqual("obj"));
  auto lone = parser.GetObj();
  ASSERT_TRUE(lone->IsInteger());
  EXPECT_TRUE(parser.GetObj()->IsCommandEqual("R"));
}

TEST_F(ParserTest, ArraysAndDictionaries) {
  auto& parser = Parse("[1 [2 3] << /K /V /N [4] >> 5 0 R] << /A 1 2 /B (x) >>");
  auto array = parser.GetObj();
  ASSERT_TRUE(array->IsArray());
  auto& items = static_cast<TkvPDArray&>(*array);
  ASSERT_EQ(items.Count(), 4);
  EXPECT_TRUE(items.GetNF(1)->IsArray());
  EXPECT_TRUE(items.GetNF(2)->IsDictionary());
  EXPECT_TRUE(items.GetNF(3)->IsIndirectRef());

  auto dict = parser.GetObj();
  ASSERT_TRUE(dict->IsDictionary());
  auto& entries = static_cast<TkvPDDictionary&>(*dict);
  EXPECT_EQ(entries.Count(), 2) << "the stray 2 where a key should stand is dropped";
  EXPECT_EQ(entries.LookupInt("A", 0), 1);
  EXPECT_TRUE(entries.LookupNF("B")->IsString());
  EXPECT_TRUE(parser.GetObj()->IsEOF());
}

TEST_F(ParserTest, CutOffContainersKeepWhatWasRead) {
  auto array = Parse("[1 2").GetObj();
  ASSERT_TRUE(array->IsArray());
  EXPECT_EQ(static_cast<TkvPDArray&>(*array).Count(), 2);
  auto dict = Parse("<< /A 1 /B").GetObj();
  ASSERT_TRUE(dict->IsDictionary());
  EXPECT_EQ(static_cast<TkvPDDictionary&>(*dict).Count(), 1);
}

TEST_F(ParserTest, DeepNestingIsBounded) {
  std::string deep(100000, '[');
  auto& parser = Parse(deep);
  auto outer = parser.GetObj();
  EXPECT_TRUE(outer->IsArray());
}

TEST_F(ParserTest, StreamKeywordWithoutStreamsAllowedStaysAToken) {
  auto& parser = Parse("<< /Length 3 >> stream\nabc\nendstream");
  EXPECT_TRUE(parser.GetObj()->IsDictionary());
  EXPECT_TRUE(parser.GetObj()->IsCommandEqual("stream"));
}

TEST_F(ParserTest, StreamObjects) {
  struct Case {
    std::string Input;
    std::string Data;
    const char* Next;
  };
  for (const Case& c : {Case{"<< /Length 3 >>\nstream\nabc\nendstream next", "abc", "next"},
                        Case{"<< /Length 3 >> stream\r\nabc endstream next", "abc", "next"},
                        Case{"<< /Length 0 >>\nstream\n\nendstream next", "", "next"}}) {
    auto& parser = Parse(c.Input, true);
    auto stream = parser.GetObj();
    ASSERT_TRUE(stream->IsStream()) << c.Input;
    EXPECT_EQ(static_cast<TkvPDStream&>(*stream).ReadAll(), c.Data);
    EXPECT_TRUE(parser.GetObj()->IsCommandEqual(c.Next)) << c.Input;
  }
}

TEST_F(ParserTest, StreamWithoutEndstreamGetsSlackBeyondItsLength) {
  std::string tail(6000, 'z');
  auto& parser = Parse("<< /Length 3 >>\nstream\nabcdef " + tail, true);
  auto stream = parser.GetObj();
  ASSERT_TRUE(stream->IsStream());
  EXPECT_EQ(static_cast<TkvPDStream&>(*stream).ReadAll().size(), 5003u);
}

TEST_F(ParserTest, StreamWithUnusableLengthIsAnError) {
  for (const char* input : {"<< /Length /X >>\nstream\nabc\nendstream",
                            "<< >>\nstream\nabc\nendstream", "<< /Length -4 >>\nstream\nabc"}) {
    EXPECT_TRUE(Parse(input, true).GetObj()->IsError()) << input;
  }
  EXPECT_TRUE(Parse("<< /Length 3 /Filter 7 >>\nstream\nabc\nendstream", true).GetObj()->IsError())
      << "a filter of a shape the chain builder refuses";
}

TEST_F(ParserTest, InlineImageDataIsLeftToTheCaller) {
  auto& parser = Parse("BI /W 2 /H 1 ID \x01\x02 EI Q");
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    auto token = parser.GetObj();
    if (token->IsCommand()) seen.push_back(static_cast<TkvPDCommand&>(*token).Text());
    if (token->IsCommandEqual("ID")) {
      // The lexer stands right after the separator: the caller reads the data and EI.
      TkvStream* data = parser.GetStream();
      EXPECT_EQ(data->GetChar(), 1);
      EXPECT_EQ(data->GetChar(), 2);
      for (int skip = 0; skip < 4; ++skip) data->GetChar();  // " EI "
      auto after = parser.GetObj();
      EXPECT_TRUE(after->IsCommandEqual("Q"));
      break;
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"BI", "ID"}));
}

}  // namespace
