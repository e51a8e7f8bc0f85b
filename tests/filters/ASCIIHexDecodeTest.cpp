/*
 * Checks the ASCIIHex decoder with a table of texts and expected bytes, then with single tests for
 * peeking, the end of data, ownership of the source and filter chains. Every table row is read
 * byte by byte, in chunks, with peeking and in a second pass. The rows also pin down how malformed
 * text decodes: an invalid character takes the place of a zero digit, and a missing second digit
 * counts as zero. Tests that call GetChar, PeekChar or ReadBuffer directly call Reset first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "filters/ASCIIHexDecode.h"
#include "filters/ASCIIHexStream.h"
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

// An ASCIIHex stream over text held in memory.
struct ASCIIHexOver {
  explicit ASCIIHexOver(std::string_view text)
      : File(text), Stream(TkvRefPtr<TkvStream>::Adopt(new TkvASCIIHexStream(File.Stream()))) {}

  // Has to precede Stream, whose initializer takes its source from this member.
  MemoryFile File;
  TkvRefPtr<TkvStream> Stream;
};

struct ASCIIHexCase {
  const char* Name;
  // Kept as std::string rather than a C string because some rows contain zero bytes, at which a C
  // string would end.
  std::string Text;
  std::string Decoded;
};

void PrintTo(const ASCIIHexCase& c, std::ostream* out) {
  *out << c.Name;
}

// Whitespace is skipped even inside a pair, while an invalid character uses up a digit's place:
// "4x1y" gives 0x40 0x10, where skipping "x" and "y" would give 0x41. In "4>1" the marker ends the
// data with one digit pending, which becomes 0x40, and the "1" is never decoded.
std::vector<ASCIIHexCase> Cases() {
  return {
      {"UpperCaseDigits", "48656C6C6F>", "Hello"},
      {"LowerCaseDigits", "48656c6c6f>", "Hello"},
      {"ExtremeByteValues", "00 7f 80 FF>", Bytes({0x00, 0x7F, 0x80, 0xFF})},
      {"EmptyData", ">", ""},
      {"EmptySource", "", ""},
      {"WhitespaceOnly", " \t\r\n\f", ""},
      {"EveryWhitespaceBetweenDigits", Bytes({'4', 0, '1', 9, '4', 10, '2', 12, 13, 32, '>'}),
       "AB"},
      {"WhitespaceBeforeEndMarker", "4142 \n>", "AB"},
      {"OddDigitCountCompletedWithZero", "4 1 4>", Bytes({0x41, 0x40})},
      {"LoneDigit", "7>", Bytes({0x70})},
      {"NothingAfterEndMarker", "41>42", "A"},
      {"NoEndMarker", "4142", "AB"},
      {"NoEndMarkerOddDigit", "414", Bytes({0x41, 0x40})},
      {"NoEndMarkerTrailingWhitespace", "41 \n", "A"},
      {"InvalidFirstDigitCountsAsZero", "G1>", Bytes({0x01})},
      {"InvalidSecondDigitCountsAsZero", "4Z>", Bytes({0x40})},
      {"InvalidCharactersAreNotSkipped", "4x1y>", Bytes({0x40, 0x10})},
      {"EndMarkerAsSecondDigit", "4>1", Bytes({0x40})},
  };
}

class ASCIIHexCases : public ::testing::TestWithParam<ASCIIHexCase> {};

TEST_P(ASCIIHexCases, GetCharGivesTheDecodedBytes) {
  ASCIIHexOver hex(GetParam().Text);
  EXPECT_EQ(ReadAllChars(*hex.Stream), GetParam().Decoded);
}

TEST_P(ASCIIHexCases, ReadBufferGivesTheSameBytesInAnyChunkSize) {
  ASCIIHexOver hex(GetParam().Text);
  // Sizes around the two digits of a pair, and one that takes any row's output in a single read.
  for (int chunk : {1, 2, 3, 4096}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(ReadInChunks(*hex.Stream, chunk), GetParam().Decoded);
  }
}

TEST_P(ASCIIHexCases, PeekCharShowsTheByteGetCharReturns) {
  ASCIIHexOver hex(GetParam().Text);
  EXPECT_EQ(ReadPeekingAhead(*hex.Stream), GetParam().Decoded);
}

TEST_P(ASCIIHexCases, ResetStartsAnotherPassWithTheSameBytes) {
  ASCIIHexOver hex(GetParam().Text);
  ExpectSameBytesAfterReset(*hex.Stream, GetParam().Decoded);
}

INSTANTIATE_TEST_SUITE_P(ASCIIHexDecode, ASCIIHexCases, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ASCIIHexDecode, EveryByteValueSurvivesARoundTrip) {
  std::string data;
  for (int i = 0; i < 256; ++i) data += static_cast<char>(i);
  std::string text;
  for (size_t i = 0; i < data.size(); ++i) {
    // Upper case, lower case, and a line break now and then.
    const char* digits = i % 2 ? "0123456789ABCDEF" : "0123456789abcdef";
    // The cast matters where char is signed: a byte such as 0x80 would be negative there and index
    // before the start of digits.
    text += digits[static_cast<uint8_t>(data[i]) >> 4];
    text += digits[static_cast<uint8_t>(data[i]) & 15];
    // This adds eight line breaks, the last one after byte 255, so whitespace directly before the
    // end marker is covered too.
    if (i % 32 == 31) text += '\n';
  }
  ASCIIHexOver hex(text + ">");
  EXPECT_EQ(ReadAllChars(*hex.Stream), data);
  // The 256 bytes arrive as 100, 100 and 56, so the last read comes back short.
  EXPECT_EQ(ReadInChunks(*hex.Stream, 100), data);
}

// A byte held back by PeekChar must not be lost or doubled when the next read is a ReadBuffer. The
// sequence is peek "A", read "AB", then "C" by GetChar, and 0 from ReadBuffer at the end.
TEST(ASCIIHexDecode, PeekedByteIsTheFirstOfABulkRead) {
  ASCIIHexOver hex("414243>");
  hex.Stream->Reset();
  EXPECT_EQ(hex.Stream->PeekChar(), 'A');
  uint8_t bytes[8];
  // Asserted rather than expected, because the next line reads both bytes and the array is not
  // initialized.
  ASSERT_EQ(hex.Stream->ReadBuffer(bytes, 2), 2);
  EXPECT_EQ(std::string(bytes, bytes + 2), "AB");
  EXPECT_EQ(hex.Stream->GetChar(), 'C');
  EXPECT_EQ(hex.Stream->ReadBuffer(bytes, 8), 0);
}

TEST(ASCIIHexDecode, EndOfDataStaysEndUntilReset) {
  // The "42" would decode to "B" if a read after the end resumed decoding.
  ASCIIHexOver hex("41>42");
  hex.Stream->Reset();
  EXPECT_EQ(hex.Stream->GetChar(), 'A');
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(hex.Stream->GetChar(), -1);
    EXPECT_EQ(hex.Stream->PeekChar(), -1);
  }
}

TEST(ASCIIHexDecode, ReadsNothingOfTheSourceBeyondTheEndMarker) {
  MemoryFile file("41 42>EI Q");
  TkvRefPtr<TkvBaseStream> content = file.Stream();
  content->Reset();
  auto hex = TkvRefPtr<TkvStream>::Adopt(
      new TkvASCIIHexStream(TkvRefPtr<TkvStream>::Adopt(new TkvEmbededStream(content, false, 0))));
  EXPECT_EQ(ReadAllChars(*hex), "AB");
  // The ">" is a single-character marker and is consumed with the data, so content goes on at "E".
  EXPECT_EQ(content->GetChar(), 'E');
}

TEST(ASCIIHexDecode, TheStreamReleasesItsSourceOnce) {
  // The decoder reads the source but leaves releasing it to the stream: the source must
  // survive the stream with exactly the caller's reference (the sanitizer build reports a
  // double release).
  MemoryFile file("41>");
  TkvRefPtr<TkvBaseStream> source = file.Stream();
  // This is Reset on the smart pointer, which destroys the temporary stream at once; it is not the
  // Reset that rewinds a stream.
  TkvRefPtr<TkvStream>::Adopt(new TkvASCIIHexStream(source)).Reset();
  EXPECT_EQ(source->RefCount(), 1);
}

TEST(ASCIIHexDecode, StreamKindIsASCIIHex) {
  ASCIIHexOver hex("");
  EXPECT_EQ(hex.Stream->GetKind(), TkvStreamKind::skASCIIHex);
}

TEST(ASCIIHexDecode, ReadingWithoutASourceRaisesInvalidStream) {
  TkvASCIIHexDecode decoder(nullptr);
  ExpectSourcelessReadsRaise(decoder);
}

// About one character in 28 is ">", so the texts end at varied places, and "x" and "z" mix in
// invalid digits. Byte-wise reading provides the reference for the bulk read.
TEST(ASCIIHexDecode, ArbitraryTextDecodesAlikeByteWiseAndInBulk) {
  const std::string alphabet = "0123456789abcdefABCDEFxz> \n\t";
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string text(random() % 300, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    ASCIIHexOver hex(text);
    const std::string decoded = ReadAllChars(*hex.Stream);
    // Each decoded byte uses up two characters, except that a last single digit makes one by
    // itself: three characters give at most two bytes.
    EXPECT_LE(decoded.size(), (text.size() + 1) / 2);
    EXPECT_EQ(ReadInChunks(*hex.Stream, 1 + round % 17), decoded);
  }
}

// A stream object whose dictionary names its filters under "F", as an inline image does.
std::unique_ptr<TkvPDStream> InlineImageData(std::unique_ptr<TkvPDBaseObject> filter,
                                             MemoryFile& file) {
  auto dict = std::make_unique<TkvPDDictionary>(nullptr);
  // Accepts a single name as well as an array of names, since both are passed as base objects.
  // Ownership moves into the dictionary.
  dict->Add("F", std::move(filter));
  return TkvPDFilterManager::CreateDecodedStream(std::move(dict), file.Stream());
}

TEST(ASCIIHexDecode, FilterChainDecodesAnInlineImageWithTheAbbreviatedName) {
  MemoryFile file("FF 00 80\n7F>");
  auto object = InlineImageData(std::make_unique<TkvPDName>("AHx"), file);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->DataStream()->GetKind(), TkvStreamKind::skASCIIHex);
  EXPECT_EQ(object->ReadAll(), Bytes({0xFF, 0x00, 0x80, 0x7F}));
  // Reads the underlying stream after ReadAll has already gone through it, so the pass must start
  // over from the first byte.
  EXPECT_EQ(ReadAllChars(*object->DataStream()), Bytes({0xFF, 0x00, 0x80, 0x7F}));
}

TEST(ASCIIHexDecode, FilterChainTakesTheFullNameUnderFilter) {
  MemoryFile file("616263>");
  auto dict = std::make_unique<TkvPDDictionary>(nullptr);
  dict->Add("Filter", std::make_unique<TkvPDName>("ASCIIHexDecode"));
  auto object = TkvPDFilterManager::CreateDecodedStream(std::move(dict), file.Stream());
  ASSERT_TRUE(object);
  EXPECT_EQ(object->ReadAll(), "abc");
}

TEST(ASCIIHexDecode, FilterChainAppliesHexTwice) {
  // "3431>" is the hex form of "41", itself the hex form of "A".
  MemoryFile file("34 31 3E>");
  auto filters = std::make_unique<TkvPDArray>(nullptr);
  // Under "F" an abbreviated and a full name may stand in the same array; both must be recognized.
  filters->Add(std::make_unique<TkvPDName>("AHx"));
  filters->Add(std::make_unique<TkvPDName>("ASCIIHexDecode"));
  auto object = InlineImageData(std::move(filters), file);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->ReadAll(), "A");
}

}  // namespace
