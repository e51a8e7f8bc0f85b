#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "filters/PDFilterManager.h"
#include "filters/RunLengthDecode.h"
#include "filters/RunLengthStream.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"
#include "streams/EmbededStream.h"

namespace {

using TestSupport::Bytes;
using TestSupport::ExpectSameBytesAfterReset;
using TestSupport::ExpectSourcelessReadsRaise;
using TestSupport::MemoryFile;
using TestSupport::ReadAllChars;
using TestSupport::ReadInChunks;
using TestSupport::ReadPeekingAhead;

// A run-length stream over encoded bytes held in memory.
struct RunLengthOver {
  explicit RunLengthOver(std::string_view encoded)
      : File(encoded), Stream(TkvRefPtr<TkvStream>::Adopt(new TkvRunLengthStream(File.Stream()))) {}

  MemoryFile File;
  TkvRefPtr<TkvStream> Stream;
};

// Run-length data for data: repeat runs for two or more equal bytes, copy runs for the
// rest, each at most 128 bytes, then the end marker.
std::string EncodeRunLength(std::string_view data) {
  std::string out;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t same = 1;
    while (pos + same < data.size() && same < 128 && data[pos + same] == data[pos]) ++same;
    if (same >= 2) {
      out += static_cast<char>(257 - same);
      out += data[pos];
      pos += same;
      continue;
    }
    size_t literal = 1;
    while (pos + literal < data.size() && literal < 128 &&
           (pos + literal + 1 >= data.size() || data[pos + literal] != data[pos + literal + 1])) {
      ++literal;
    }
    out += static_cast<char>(literal - 1);
    out.append(data.substr(pos, literal));
    pos += literal;
  }
  return out + static_cast<char>(0x80);
}

struct RunLengthCase {
  const char* Name;
  std::string Encoded;
  std::string Decoded;
};

void PrintTo(const RunLengthCase& c, std::ostream* out) {
  *out << c.Name;
}

std::vector<RunLengthCase> Cases() {
  return {
      {"CopyThenRepeat", Bytes({0x02, 0x41, 0x42, 0x43, 0xFE, 0x44, 0x80}),
       Bytes({0x41, 0x42, 0x43, 0x44, 0x44, 0x44})},
      {"EmptySource", "", ""},
      {"OnlyEndMarker", Bytes({0x80}), ""},
      {"NothingAfterEndMarker", Bytes({0x00, 0x41, 0x80, 0x00, 0x42}), "A"},
      {"LongestCopyRun", Bytes({0x7F}) + std::string(128, 'c') + Bytes({0x80}),
       std::string(128, 'c')},
      {"LongestRepeatRun", Bytes({0x81, 'X', 0x80}), std::string(128, 'X')},
      {"ShortestRepeatRun", Bytes({0xFF, 'Y', 0x80}), "YY"},
      {"RunsBackToBack", Bytes({0x00, 'a', 0xFF, 'b', 0x01, 'c', 'd', 0x80}), "abbcd"},
      {"ZeroBytesRepeated", Bytes({0xFD, 0x00, 0x80}), std::string(4, '\0')},
      {"NoEndMarker", Bytes({0x01, 'a', 'b', 0xFE, 'c'}), "abccc"},
      {"CopyRunCutShortIsFilledWith255", Bytes({0x03, 'a', 'b'}), Bytes({'a', 'b', 0xFF, 0xFF})},
      {"CopyRunWithNoBytesLeft", Bytes({0x02}), Bytes({0xFF, 0xFF, 0xFF})},
      {"RepeatRunWithoutItsByte", Bytes({0x00, 'a', 0xFE}), "a"},
  };
}

class RunLengthCases : public ::testing::TestWithParam<RunLengthCase> {};

TEST_P(RunLengthCases, GetCharGivesTheDecodedBytes) {
  RunLengthOver rl(GetParam().Encoded);
  EXPECT_EQ(ReadAllChars(*rl.Stream), GetParam().Decoded);
}

TEST_P(RunLengthCases, ReadBufferGivesTheSameBytesInAnyChunkSize) {
  RunLengthOver rl(GetParam().Encoded);
  for (int chunk : {1, 2, 3, 127, 128, 129, 4096}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(ReadInChunks(*rl.Stream, chunk), GetParam().Decoded);
  }
}

TEST_P(RunLengthCases, PeekCharShowsTheByteGetCharReturns) {
  RunLengthOver rl(GetParam().Encoded);
  EXPECT_EQ(ReadPeekingAhead(*rl.Stream), GetParam().Decoded);
}

TEST_P(RunLengthCases, ResetStartsAnotherPassWithTheSameBytes) {
  RunLengthOver rl(GetParam().Encoded);
  ExpectSameBytesAfterReset(*rl.Stream, GetParam().Decoded);
}

INSTANTIATE_TEST_SUITE_P(RunLengthDecode, RunLengthCases, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RunLengthDecode, LongDataSurvivesARoundTrip) {
  std::mt19937 random(128);
  std::string data;
  while (data.size() < 20000) {
    // Stretches of equal bytes of every length between stretches of noise.
    data.append(random() % 300, static_cast<char>(random()));
    for (int n = random() % 300; n > 0; --n) data += static_cast<char>(random());
  }
  RunLengthOver rl(EncodeRunLength(data));
  EXPECT_EQ(ReadAllChars(*rl.Stream), data);
  EXPECT_EQ(ReadInChunks(*rl.Stream, 1000), data);
}

TEST(RunLengthDecode, EndOfDataStaysEndUntilReset) {
  RunLengthOver rl(Bytes({0x00, 'a', 0x80, 0x00, 'b'}));
  rl.Stream->Reset();
  EXPECT_EQ(rl.Stream->GetChar(), 'a');
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rl.Stream->GetChar(), -1);
    EXPECT_EQ(rl.Stream->PeekChar(), -1);
  }
}

TEST(RunLengthDecode, ReadsNothingOfTheSourceBeyondTheEndMarker) {
  // Inline image data is followed by the rest of the content stream, which must stay unread.
  MemoryFile file(Bytes({0x01, 'a', 'b', 0x80}) + " EI Q");
  TkvRefPtr<TkvBaseStream> content = file.Stream();
  content->Reset();
  auto rl = TkvRefPtr<TkvStream>::Adopt(
      new TkvRunLengthStream(TkvRefPtr<TkvStream>::Adopt(new TkvEmbededStream(content, false, 0))));
  EXPECT_EQ(ReadAllChars(*rl), "ab");
  EXPECT_EQ(content->GetChar(), ' ');
  EXPECT_EQ(content->GetChar(), 'E');
}

TEST(RunLengthDecode, StreamKindIsRunLength) {
  RunLengthOver rl("");
  EXPECT_EQ(rl.Stream->GetKind(), TkvStreamKind::skRunLength);
}

TEST(RunLengthDecode, ReadingWithoutASourceRaisesInvalidStream) {
  TkvRunLengthDecode decoder(nullptr);
  ExpectSourcelessReadsRaise(decoder);
}

TEST(RunLengthDecode, ArbitraryInputDecodesAlikeByteWiseAndInBulk) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    std::string encoded(random() % 600, '\0');
    for (char& c : encoded) c = static_cast<char>(random());
    RunLengthOver rl(encoded);
    const std::string decoded = ReadAllChars(*rl.Stream);
    // Two bytes of input make at most 128 bytes of output.
    EXPECT_LE(decoded.size(), 64 * encoded.size() + 128);
    EXPECT_EQ(ReadInChunks(*rl.Stream, 1 + round % 130), decoded);
  }
}

// A stream object whose dictionary names its filters under key.
std::unique_ptr<TkvPDStream> StreamObject(std::string_view key,
                                          std::unique_ptr<TkvPDBaseObject> filter,
                                          MemoryFile& file) {
  auto dict = std::make_unique<TkvPDDictionary>(nullptr);
  dict->Add(std::string(key), std::move(filter));
  return TkvPDFilterManager::CreateDecodedStream(std::move(dict), file.Stream());
}

TEST(RunLengthDecode, FilterChainSelectsItByFullAndAbbreviatedName) {
  const std::string encoded = Bytes({0x02, 0x41, 0x42, 0x43, 0xFE, 0x44, 0x80});
  for (auto [key, name] : {std::pair{"Filter", "RunLengthDecode"}, std::pair{"F", "RL"}}) {
    SCOPED_TRACE(name);
    MemoryFile file(encoded);
    auto object = StreamObject(key, std::make_unique<TkvPDName>(name), file);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->DataStream()->GetKind(), TkvStreamKind::skRunLength);
    EXPECT_EQ(object->ReadAll(), "ABCDDD");
    EXPECT_EQ(object->ReadAll(), "ABCDDD");
  }
}

TEST(RunLengthDecode, FilterChainDecodesRunLengthUnderASCIIHex) {
  // /F [/AHx /RL]: the hex text decodes to run-length data, which decodes to the bytes.
  MemoryFile file("02 41 42 43\nFE 44 80>");
  auto filters = std::make_unique<TkvPDArray>(nullptr);
  filters->Add(std::make_unique<TkvPDName>("AHx"));
  filters->Add(std::make_unique<TkvPDName>("RL"));
  auto object = StreamObject("F", std::move(filters), file);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->DataStream()->GetKind(), TkvStreamKind::skRunLength);
  EXPECT_EQ(ReadAllChars(*object->DataStream()), "ABCDDD");
  EXPECT_EQ(object->ReadAll(), "ABCDDD");
}

}  // namespace
