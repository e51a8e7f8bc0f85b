/*
 * Checks the ASCII85 decoder against a table of texts with their expected bytes, against an
 * encoder written here, and inside filter chains built from a stream dictionary. The parameterized
 * tests put every table row through byte-wise reading, chunked reading, peeking and a second pass,
 * so a new row gains all four checks. Each stream reads a text held in memory, and tests that call
 * GetChar or PeekChar directly call Reset first. Random inputs come from fixed seeds, so a failing
 * run can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "filters/ASCII85Decode.h"
#include "filters/ASCII85Stream.h"
#include "filters/PDFilterManager.h"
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

// An ASCII85 stream over text held in memory.
struct ASCII85Over {
  explicit ASCII85Over(std::string_view text)
      : File(text), Stream(TkvRefPtr<TkvStream>::Adopt(new TkvASCII85Stream(File.Stream()))) {}

  // Stream's initializer calls File.Stream(), so File has to stay declared first. Members are
  // destroyed in reverse order, which lets go of the stream before the file it reads.
  MemoryFile File;
  TkvRefPtr<TkvStream> Stream;
};

// The ASCII85 form of data as the PDF standard writes it: "z" for a whole group of zeros,
// k + 1 characters for a final group of k bytes, then "~>".
std::string EncodeASCII85(std::string_view data) {
  std::string text;
  for (size_t pos = 0; pos < data.size(); pos += 4) {
    const size_t n = std::min<size_t>(4, data.size() - pos);
    // Bytes missing from a short group count as zeros in the low positions: "a" becomes
    // 0x61000000, whose two leading base-85 digits, 31 and 14, are written as "@/".
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
      value = value << 8 | (i < n ? static_cast<uint8_t>(data[pos + i]) : 0u);
    }
    // A short group of zeros has to be spelled out: three zero bytes give "!!!!", because "z"
    // stands for four.
    if (n == 4 && value == 0) {
      text += 'z';
      continue;
    }
    char digits[5];
    // Division yields the lowest digit first, so the array is filled from its end.
    for (int i = 4; i >= 0; --i, value /= 85) digits[i] = static_cast<char>('!' + value % 85);
    text.append(digits, n + 1);
  }
  return text + "~>";
}

struct ASCII85Case {
  // Becomes the last part of the test's name, so googletest needs it unique in the table and made
  // of letters, digits and underscores.
  const char* Name;
  std::string Text;
  std::string Decoded;
};

// googletest finds this by argument-dependent lookup and uses it to describe the parameter in its
// output.
void PrintTo(const ASCII85Case& c, std::ostream* out) {
  *out << c.Name;
}

// A short final group shows why absent digits must count as high ones. "@/" with zeros for the
// rest gives a top byte of 0x60, while filling up with "u" (84) gives 0x61, the expected "a". In
// "uuuuu" the value is 85^5 - 1 = 4437053124, which modulo 2^32 is 142085828, or 0x08780EC4.
std::vector<ASCII85Case> Cases() {
  return {
      {"WholeGroups", "9jqo^BlbD-BleB1DJ+*+F(f,q~>", "Man is distinguished"},
      {"OneGroupEndedByTilde", "87cUR~", "Hell"},
      {"ZeroGroup", "z~", std::string(4, '\0')},
      {"ZeroGroupBetweenOthers", "87cURz87cUR~>", "Hell" + std::string(4, '\0') + "Hell"},
      {"HighestGroup", "s8W-!~>", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {"FinalGroupOfOneByte", "@/~>", "a"},
      {"FinalGroupOfTwoBytes", "@:B~>", "ab"},
      {"FinalGroupOfThreeBytes", "@:E^~>", "abc"},
      {"FinalGroupOfZeros", "!!!!~>", std::string(3, '\0')},
      {"PartialGroupAfterWholeOnes", "87cURDZ~>", "Hello"},
      {"EveryWhitespaceInsideGroups",
       Bytes({'8', 0, '7', 9, 'c', 10, 'U', 12, 'R', 13, 'D', 32, 'Z', ' ', '~', '>'}), "Hello"},
      {"WhitespaceAroundZeroGroup", "\n z \n~>", std::string(4, '\0')},
      {"EmptyData", "~>", ""},
      {"EmptySource", "", ""},
      {"WhitespaceOnly", " \r\n", ""},
      {"NothingAfterEndMarker", "87cUR~>87cUR", "Hell"},
      {"EndMarkerInsideAGroup", "87_~UR", "He"},
      {"NoEndMarkerWholeGroup", "87cUR", "Hell"},
      {"NoEndMarkerPartialGroup", "87cURDZ", "Hello"},
      {"LoneFinalCharacterCarriesNoByte", "87cURD~>", "Hell"},
      {"LoneFinalCharacterWithoutEndMarker", "87cURD", "Hell"},
      // Characters outside "!".."u" are not rejected: their digit values wrap modulo 2^32.
      {"CharacterAboveTheDigits", "!!!!{~>", Bytes({0x00, 0x00, 0x00, 0x5A})},
      {"CharacterBelowTheDigits", Bytes({'!', '!', '!', '!', 0x01, '~'}),
       Bytes({0xFF, 0xFF, 0xFF, 0xE0})},
      {"GroupAboveTheLargestValue", "uuuuu~>", Bytes({0x08, 0x78, 0x0E, 0xC4})},
  };
}

class ASCII85Cases : public ::testing::TestWithParam<ASCII85Case> {};

TEST_P(ASCII85Cases, GetCharGivesTheDecodedBytes) {
  ASCII85Over a85(GetParam().Text);
  EXPECT_EQ(ReadAllChars(*a85.Stream), GetParam().Decoded);
}

TEST_P(ASCII85Cases, ReadBufferGivesTheSameBytesInAnyChunkSize) {
  ASCII85Over a85(GetParam().Text);
  // One byte at a time, sizes just around the four-byte group, and one larger than any row's
  // output. All of them use the same stream, so each pass also has to start again from the first
  // byte.
  for (int chunk : {1, 3, 4, 5, 4096}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(ReadInChunks(*a85.Stream, chunk), GetParam().Decoded);
  }
}

TEST_P(ASCII85Cases, PeekCharShowsTheByteGetCharReturns) {
  ASCII85Over a85(GetParam().Text);
  EXPECT_EQ(ReadPeekingAhead(*a85.Stream), GetParam().Decoded);
}

TEST_P(ASCII85Cases, ResetStartsAnotherPassWithTheSameBytes) {
  ASCII85Over a85(GetParam().Text);
  ExpectSameBytesAfterReset(*a85.Stream, GetParam().Decoded);
}

INSTANTIATE_TEST_SUITE_P(ASCII85Decode, ASCII85Cases, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ASCII85Decode, EveryByteValueAndLengthSurvivesARoundTrip) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  all += std::string(8, '\0') + Bytes({0xFF, 0xFF, 0xFF, 0xFF});
  std::mt19937 random(85);
  // The step is 1 up to length 16, so every size of final group occurs several times; then it
  // grows. The longest length tried is 260, which takes in all 256 byte values.
  for (size_t length = 0; length <= all.size(); length += 1 + length / 16) {
    std::string data = all.substr(0, length);
    std::shuffle(data.begin(), data.end(), random);
    SCOPED_TRACE(length);
    ASCII85Over a85(EncodeASCII85(data));
    EXPECT_EQ(ReadAllChars(*a85.Stream), data);
  }
}

// A decoder that went on past the marker would return the "H" of the second group. Calling GetChar
// and PeekChar in turn checks that neither one restarts decoding.
TEST(ASCII85Decode, EndOfDataStaysEndUntilReset) {
  ASCII85Over a85("@/~>87cUR");
  a85.Stream->Reset();
  EXPECT_EQ(a85.Stream->GetChar(), 'a');
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a85.Stream->GetChar(), -1);
    EXPECT_EQ(a85.Stream->PeekChar(), -1);
  }
}

TEST(ASCII85Decode, ReadsNothingOfTheSourceBeyondTheTilde) {
  MemoryFile file("87cUR~>EI Q");
  TkvRefPtr<TkvBaseStream> content = file.Stream();
  content->Reset();
  auto a85 = TkvRefPtr<TkvStream>::Adopt(
      new TkvASCII85Stream(TkvRefPtr<TkvStream>::Adopt(new TkvEmbededStream(content, false, 0))));
  EXPECT_EQ(ReadAllChars(*a85), "Hell");
  // Reading through the wrapper moves content itself. The "~" alone ends the data, so the ">" is
  // still there for whoever reads content next.
  EXPECT_EQ(content->GetChar(), '>');
  EXPECT_EQ(content->GetChar(), 'E');
}

TEST(ASCII85Decode, StreamKindIsASCII85) {
  ASCII85Over a85("");
  EXPECT_EQ(a85.Stream->GetKind(), TkvStreamKind::skASCII85);
}

TEST(ASCII85Decode, ReadingWithoutASourceRaisesInvalidStream) {
  TkvASCII85Decode decoder(nullptr);
  ExpectSourcelessReadsRaise(decoder);
}

// No expected bytes are known here; the byte-wise result serves as the reference for the bulk one.
// A little over one character in sixteen is "~", so many rounds end well before their text does.
TEST(ASCII85Decode, ArbitraryTextDecodesAlikeByteWiseAndInBulk) {
  std::mt19937 random(33);
  for (int round = 0; round < 200; ++round) {
    std::string text(random() % 400, ' ');
    for (char& c : text)
      c = static_cast<char>(random() % 4 == 0 ? "z~ \n"[random() % 4] : random());
    ASCII85Over a85(text);
    const std::string decoded = ReadAllChars(*a85.Stream);
    // "z" is the densest form: one character for four bytes.
    EXPECT_LE(decoded.size(), 4 * text.size());
    EXPECT_EQ(ReadInChunks(*a85.Stream, 1 + round % 9), decoded);
  }
}

std::unique_ptr<TkvPDStream> StreamObject(std::string_view key,
                                          std::unique_ptr<TkvPDBaseObject> filter,
                                          MemoryFile& file) {
  // The dictionary takes over filter, and CreateDecodedStream takes over the dictionary. The file
  // stays with the caller, who declares it before the resulting object so that it is destroyed
  // after it.
  auto dict = std::make_unique<TkvPDDictionary>(nullptr);
  dict->Add(std::string(key), std::move(filter));
  return TkvPDFilterManager::CreateDecodedStream(std::move(dict), file.Stream());
}

TEST(ASCII85Decode, FilterChainSelectsItByFullAndAbbreviatedName) {
  for (auto [key, name] : {std::pair{"Filter", "ASCII85Decode"}, std::pair{"F", "A85"}}) {
    SCOPED_TRACE(name);
    MemoryFile file("9jqo^BlbD-BleB1DJ+*+F(f,q~>");
    auto object = StreamObject(key, std::make_unique<TkvPDName>(name), file);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->DataStream()->GetKind(), TkvStreamKind::skASCII85);
    EXPECT_EQ(object->ReadAll(), "Man is distinguished");
    // A second ReadAll must give the whole data again, not the empty rest of the first.
    EXPECT_EQ(object->ReadAll(), "Man is distinguished");
  }
}

TEST(ASCII85Decode, FilterChainFeedsRunLengthData) {
  // /Filter [/ASCII85Decode /RunLengthDecode]: the first filter reads the stored bytes.
  const std::string runLength = Bytes({0x02, 0x41, 0x42, 0x43, 0xFE, 0x44, 0x80});
  MemoryFile file(EncodeASCII85(runLength));
  auto filters = std::make_unique<TkvPDArray>(nullptr);
  filters->Add(std::make_unique<TkvPDName>("ASCII85Decode"));
  filters->Add(std::make_unique<TkvPDName>("RunLengthDecode"));
  auto object = StreamObject("Filter", std::move(filters), file);
  ASSERT_TRUE(object);
  // The object exposes the last filter of the chain. Its data reads as 0x02, copy three bytes
  // "ABC"; 0xFE, repeat "D" 257 - 254 = 3 times; 0x80, end.
  EXPECT_EQ(object->DataStream()->GetKind(), TkvStreamKind::skRunLength);
  EXPECT_EQ(object->ReadAll(), "ABCDDD");
}

}  // namespace
