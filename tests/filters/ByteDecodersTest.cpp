// The ASCII85, ASCIIHex and RunLength decoders: one table of cases per decoder, the same
// properties checked for each, then what is particular to each.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "filters/ASCII85Decode.h"
#include "filters/ASCII85Stream.h"
#include "filters/ASCIIHexDecode.h"
#include "filters/ASCIIHexStream.h"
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
using TestSupport::MemoryFile;
using TestSupport::ReadAllChars;
using TestSupport::ReadInChunks;

// Chooses which decoder a case runs on, so that one set of tests can serve all three. A new value
// also needs a branch in NameOf and DecodingStream, plus its own table and instantiation.
enum class TDecoder { ASCII85, ASCIIHex, RunLength };

// Gives the full PDF filter name. It labels failures, but the filter chain test also stores it in
// the dictionary as the filter to use, so the spelling has to match exactly.
const char* NameOf(TDecoder decoder) {
  switch (decoder) {
    case TDecoder::ASCII85:
      return "ASCII85Decode";
    case TDecoder::ASCIIHex:
      return "ASCIIHexDecode";
    case TDecoder::RunLength:
      return "RunLengthDecode";
  }
  // Reached only by a value outside the enumeration, since every enumerator returns above.
  return "";
}

// The decoding stream of decoder over source.
TkvRefPtr<TkvStream> DecodingStream(TDecoder decoder, TkvRefPtr<TkvStream> source) {
  // The source is taken by value and moved on, so the new stream holds the reference that was
  // passed in. A value outside the enumeration gives an empty pointer, which callers here use
  // without checking.
  switch (decoder) {
    case TDecoder::ASCII85:
      return TkvRefPtr<TkvStream>::Adopt(new TkvASCII85Stream(std::move(source)));
    case TDecoder::ASCIIHex:
      return TkvRefPtr<TkvStream>::Adopt(new TkvASCIIHexStream(std::move(source)));
    case TDecoder::RunLength:
      return TkvRefPtr<TkvStream>::Adopt(new TkvRunLengthStream(std::move(source)));
  }
  return {};
}

// A decoding stream over input held in memory.
struct DecodingOver {
  DecodingOver(TDecoder decoder, std::string_view input)
      : File(input), Stream(DecodingStream(decoder, File.Stream())) {}

  // Initialized before Stream, which is built from it, and destroyed after it. Swapping the two
  // declarations would call Stream() on a file not yet constructed.
  MemoryFile File;
  TkvRefPtr<TkvStream> Stream;
};

// The ASCII85 form of data as the PDF standard writes it: "z" for a whole group of zeros,
// k + 1 characters for a final group of k bytes, then "~>".
std::string EncodeASCII85(std::string_view data) {
  std::string text;
  for (size_t pos = 0; pos < data.size(); pos += 4) {
    // This is 4 except for the last group. "Hello" is split into "Hell", written as five
    // characters, and "o", written as two: 0x6F000000 has the leading digits 35 and 57, which are
    // "D" and "Z".
    const size_t n = std::min<size_t>(4, data.size() - pos);
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
      value = value << 8 | (i < n ? static_cast<uint8_t>(data[pos + i]) : 0u);
    }
    // Checking n keeps a short run of zeros from becoming "z", which would add bytes on decoding.
    if (n == 4 && value == 0) {
      text += 'z';
      continue;
    }
    char digits[5];
    // The loop also divides value in its step, so every pass peels off one digit, lowest first.
    // Adding "!" (33) maps 0..84 onto "!".."u".
    for (int i = 4; i >= 0; --i, value /= 85) digits[i] = static_cast<char>('!' + value % 85);
    text.append(digits, n + 1);
  }
  return text + "~>";
}

// Run-length data for data: repeat runs for two or more equal bytes, copy runs for the
// rest, each at most 128 bytes, then the end marker.
std::string EncodeRunLength(std::string_view data) {
  // Traced for "abbcd": "a" stands alone because a pair follows, giving 00 61; "bb" gives FF 62;
  // "cd" gives 01 63 64; then 80 ends the data. Copy runs start with 0..127 and repeat runs with
  // 129..255, so no length byte can be mistaken for the end marker 0x80.
  std::string out;
  size_t pos = 0;
  while (pos < data.size()) {
    // Counts the equal bytes from pos on, up to 128. A longer stretch is split: 129 equal bytes
    // become a repeat run of 128 and, for the one left over, a copy run.
    size_t same = 1;
    while (pos + same < data.size() && same < 128 && data[pos + same] == data[pos]) ++same;
    if (same >= 2) {
      // Two equal bytes give 255 and 128 give 129, the whole range a repeat run can use.
      out += static_cast<char>(257 - same);
      out += data[pos];
      pos += same;
      continue;
    }
    // The byte at pos is known to differ from its successor or to be the last, so it always
    // belongs to the copy run. A further byte joins unless it equals the one after it, as that
    // pair is better left to a repeat run. The bound is tested first so that the last byte is
    // never compared with one past the end.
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

// One row for any of the decoders. Because the decoder is part of the row, a single fixture can
// run the rows of all tables.
struct DecodeCase {
  TDecoder Decoder;
  const char* Name;
  std::string Input;
  std::string Decoded;
};

// Puts the filter name first, since rows of different tables share names such as "EmptySource".
void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << NameOf(c.Decoder) << " " << c.Name;
}

// Digit values are the character codes minus 33. "s8W-!" has the digits 82, 23, 54, 12 and 0,
// which add up to 4294967295, the largest 32-bit value. "87_" has 23, 22 and 62: with zeros for
// the two absent digits its second byte would be 0x64, with 84 for each it is 0x65, so "He" is
// right only if absent digits count as high.
std::vector<DecodeCase> ASCII85Cases() {
  const TDecoder d = TDecoder::ASCII85;
  return {
      {d, "WholeGroups", "9jqo^BlbD-BleB1DJ+*+F(f,q~>", "Man is distinguished"},
      {d, "OneGroupEndedByTilde", "87cUR~", "Hell"},
      {d, "ZeroGroup", "z~", std::string(4, '\0')},
      {d, "ZeroGroupBetweenOthers", "87cURz87cUR~>", "Hell" + std::string(4, '\0') + "Hell"},
      {d, "HighestGroup", "s8W-!~>", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {d, "FinalGroupOfOneByte", "@/~>", "a"},
      {d, "FinalGroupOfTwoBytes", "@:B~>", "ab"},
      {d, "FinalGroupOfThreeBytes", "@:E^~>", "abc"},
      {d, "FinalGroupOfZeros", "!!!!~>", std::string(3, '\0')},
      {d, "PartialGroupAfterWholeOnes", "87cURDZ~>", "Hello"},
      {d, "EveryWhitespaceInsideGroups",
       Bytes({'8', 0, '7', 9, 'c', 10, 'U', 12, 'R', 13, 'D', 32, 'Z', ' ', '~', '>'}), "Hello"},
      {d, "WhitespaceAroundZeroGroup", "\n z \n~>", std::string(4, '\0')},
      {d, "EmptyData", "~>", ""},
      {d, "EmptySource", "", ""},
      {d, "WhitespaceOnly", " \r\n", ""},
      {d, "NothingAfterEndMarker", "87cUR~>87cUR", "Hell"},
      {d, "EndMarkerInsideAGroup", "87_~UR", "He"},
      {d, "NoEndMarkerWholeGroup", "87cUR", "Hell"},
      {d, "NoEndMarkerPartialGroup", "87cURDZ", "Hello"},
      {d, "LoneFinalCharacterCarriesNoByte", "87cURD~>", "Hell"},
      {d, "LoneFinalCharacterWithoutEndMarker", "87cURD", "Hell"},
      // Characters outside "!".."u" are not rejected: their digit values wrap modulo 2^32.
      {d, "CharacterAboveTheDigits", "!!!!{~>", Bytes({0x00, 0x00, 0x00, 0x5A})},
      {d, "CharacterBelowTheDigits", Bytes({'!', '!', '!', '!', 0x01, '~'}),
       Bytes({0xFF, 0xFF, 0xFF, 0xE0})},
      {d, "GroupAboveTheLargestValue", "uuuuu~>", Bytes({0x08, 0x78, 0x0E, 0xC4})},
  };
}

// An odd number of digits is completed on the right, so "414" ends in 0x40 and not 0x04.
// Characters that are neither digits nor whitespace stand for zero: "G1" gives 0x01. If they were
// skipped, the digits after them would pair up differently and every later byte would change.
std::vector<DecodeCase> ASCIIHexCases() {
  const TDecoder d = TDecoder::ASCIIHex;
  return {
      {d, "UpperCaseDigits", "48656C6C6F>", "Hello"},
      {d, "LowerCaseDigits", "48656c6c6f>", "Hello"},
      {d, "ExtremeByteValues", "00 7f 80 FF>", Bytes({0x00, 0x7F, 0x80, 0xFF})},
      {d, "EmptyData", ">", ""},
      {d, "EmptySource", "", ""},
      {d, "WhitespaceOnly", " \t\r\n\f", ""},
      {d, "EveryWhitespaceBetweenDigits", Bytes({'4', 0, '1', 9, '4', 10, '2', 12, 13, 32, '>'}),
       "AB"},
      {d, "WhitespaceBeforeEndMarker", "4142 \n>", "AB"},
      {d, "OddDigitCountCompletedWithZero", "4 1 4>", Bytes({0x41, 0x40})},
      {d, "LoneDigit", "7>", Bytes({0x70})},
      {d, "NothingAfterEndMarker", "41>42", "A"},
      {d, "NoEndMarker", "4142", "AB"},
      {d, "NoEndMarkerOddDigit", "414", Bytes({0x41, 0x40})},
      {d, "NoEndMarkerTrailingWhitespace", "41 \n", "A"},
      {d, "InvalidFirstDigitCountsAsZero", "G1>", Bytes({0x01})},
      {d, "InvalidSecondDigitCountsAsZero", "4Z>", Bytes({0x40})},
      {d, "InvalidCharactersAreNotSkipped", "4x1y>", Bytes({0x40, 0x10})},
      {d, "EndMarkerAsSecondDigit", "4>1", Bytes({0x40})},
  };
}

// A length byte L up to 127 copies L + 1 bytes, so 0x7F copies 128; from 129 on it repeats one
// byte 257 - L times, so 0x81 repeats 128 times and 0xFF twice. Input that breaks off is treated
// differently by kind: a copy run keeps its full length and is filled with 0xFF, while a repeat
// run without its byte adds nothing.
std::vector<DecodeCase> RunLengthCases() {
  const TDecoder d = TDecoder::RunLength;
  return {
      {d, "CopyThenRepeat", Bytes({0x02, 0x41, 0x42, 0x43, 0xFE, 0x44, 0x80}),
       Bytes({0x41, 0x42, 0x43, 0x44, 0x44, 0x44})},
      {d, "EmptySource", "", ""},
      {d, "OnlyEndMarker", Bytes({0x80}), ""},
      {d, "NothingAfterEndMarker", Bytes({0x00, 0x41, 0x80, 0x00, 0x42}), "A"},
      {d, "LongestCopyRun", Bytes({0x7F}) + std::string(128, 'c') + Bytes({0x80}),
       std::string(128, 'c')},
      {d, "LongestRepeatRun", Bytes({0x81, 'X', 0x80}), std::string(128, 'X')},
      {d, "ShortestRepeatRun", Bytes({0xFF, 'Y', 0x80}), "YY"},
      {d, "RunsBackToBack", Bytes({0x00, 'a', 0xFF, 'b', 0x01, 'c', 'd', 0x80}), "abbcd"},
      {d, "ZeroBytesRepeated", Bytes({0xFD, 0x00, 0x80}), std::string(4, '\0')},
      {d, "NoEndMarker", Bytes({0x01, 'a', 'b', 0xFE, 'c'}), "abccc"},
      {d, "CopyRunCutShortIsFilledWith255", Bytes({0x03, 'a', 'b'}), Bytes({'a', 'b', 0xFF, 0xFF})},
      {d, "CopyRunWithNoBytesLeft", Bytes({0x02}), Bytes({0xFF, 0xFF, 0xFF})},
      {d, "RepeatRunWithoutItsByte", Bytes({0x00, 'a', 0xFE}), "a"},
  };
}

class DecodeCases : public ::testing::TestWithParam<DecodeCase> {};

// The reference behavior: the other tests for these rows expect the same bytes from the other ways
// of reading.
TEST_P(DecodeCases, GetCharGivesTheDecodedBytes) {
  DecodingOver decoding(GetParam().Decoder, GetParam().Input);
  EXPECT_EQ(ReadAllChars(*decoding.Stream), GetParam().Decoded);
}

TEST_P(DecodeCases, ReadBufferGivesTheSameBytesInAnyChunkSize) {
  DecodingOver decoding(GetParam().Decoder, GetParam().Input);
  // Around an ASCII85 group, a hex pair and the longest run.
  for (int chunk : {1, 2, 3, 4, 5, 127, 128, 129, 4096}) {
    // Chunk sizes share one stream, so a pass that did not begin at the first byte would fail from
    // the second size on.
    SCOPED_TRACE(chunk);
    EXPECT_EQ(ReadInChunks(*decoding.Stream, chunk), GetParam().Decoded);
  }
}

// Peeking must not consume anything, so the bytes have to come out as in the plain GetChar test.
TEST_P(DecodeCases, PeekCharShowsTheByteGetCharReturns) {
  DecodingOver decoding(GetParam().Decoder, GetParam().Input);
  EXPECT_EQ(TestSupport::ReadPeekingAhead(*decoding.Stream), GetParam().Decoded);
}

TEST_P(DecodeCases, ResetStartsAnotherPassWithTheSameBytes) {
  DecodingOver decoding(GetParam().Decoder, GetParam().Input);
  TestSupport::ExpectSameBytesAfterReset(*decoding.Stream, GetParam().Decoded);
}

// googletest accepts just letters, digits and underscores here and wants names unique within one
// instantiation. The same name may recur in another table because the instantiation's prefix tells
// them apart.
std::string CaseName(const ::testing::TestParamInfo<DecodeCase>& info) {
  return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(ASCII85Decode, DecodeCases, ::testing::ValuesIn(ASCII85Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(ASCIIHexDecode, DecodeCases, ::testing::ValuesIn(ASCIIHexCases()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(RunLengthDecode, DecodeCases, ::testing::ValuesIn(RunLengthCases()),
                         CaseName);

// Paired by index with the kinds in StreamKindNamesTheDecoder, so the order of both has to agree.
constexpr TDecoder kDecoders[] = {TDecoder::ASCII85, TDecoder::ASCIIHex, TDecoder::RunLength};

TEST(ByteDecoders, EndOfDataStaysEndUntilReset) {
  struct Case {
    TDecoder Decoder;
    std::string Input;
    // An int, as returned by GetChar, where -1 marks the end and so stays distinct from the byte
    // 0xFF.
    int First;
  };
  for (const Case& c :
       {Case{TDecoder::ASCII85, "@/~>87cUR", 'a'}, Case{TDecoder::ASCIIHex, "41>42", 'A'},
        Case{TDecoder::RunLength, Bytes({0x00, 'a', 0x80, 0x00, 'b'}), 'a'}}) {
    SCOPED_TRACE(NameOf(c.Decoder));
    DecodingOver decoding(c.Decoder, c.Input);
    decoding.Stream->Reset();
    // One byte is read to show that decoding worked at all; the following reads then meet the
    // marker. Each input has more decodable data behind it, which would show up if decoding
    // resumed.
    EXPECT_EQ(decoding.Stream->GetChar(), c.First);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(decoding.Stream->GetChar(), -1);
      EXPECT_EQ(decoding.Stream->PeekChar(), -1);
    }
  }
}

TEST(ByteDecoders, ReadNothingOfTheSourceBeyondTheEndMarker) {
  // Inline image data is followed by the rest of the content stream, which must stay unread.
  struct Case {
    TDecoder Decoder;
    std::string Input;
    std::string Decoded;
    // What content must return next. ASCII85 stops at "~" and leaves the ">", hex consumes its
    // ">", and run-length data ends with the byte 0x80 itself.
    std::string Unread;
  };
  for (const Case& c :
       {Case{TDecoder::ASCII85, "87cUR~>EI Q", "Hell", ">E"},
        Case{TDecoder::ASCIIHex, "41 42>EI Q", "AB", "E"},
        Case{TDecoder::RunLength, Bytes({0x01, 'a', 'b', 0x80}) + " EI Q", "ab", " E"}}) {
    SCOPED_TRACE(NameOf(c.Decoder));
    MemoryFile file(c.Input);
    TkvRefPtr<TkvBaseStream> content = file.Stream();
    content->Reset();
    auto decoding = DecodingStream(
        c.Decoder, TkvRefPtr<TkvStream>::Adopt(new TkvEmbededStream(content, false, 0)));
    EXPECT_EQ(ReadAllChars(*decoding), c.Decoded);
    // Reads from content directly, whose position the decoder has moved through the wrapper. A
    // decoder that read ahead would make these characters go missing.
    for (char expected : c.Unread) EXPECT_EQ(content->GetChar(), expected);
  }
}

TEST(ByteDecoders, StreamKindNamesTheDecoder) {
  const TkvStreamKind kinds[] = {TkvStreamKind::skASCII85, TkvStreamKind::skASCIIHex,
                                 TkvStreamKind::skRunLength};
  for (int i = 0; i < 3; ++i) {
    // The temporary lives until the end of the statement, so its stream is still valid when
    // GetKind is called.
    EXPECT_EQ(DecodingOver(kDecoders[i], "").Stream->GetKind(), kinds[i]) << NameOf(kDecoders[i]);
  }
}

TEST(ByteDecoders, ReadingWithoutASourceRaisesInvalidStream) {
  TkvASCII85Decode ascii85(nullptr);
  TkvASCIIHexDecode asciiHex(nullptr);
  TkvRunLengthDecode runLength(nullptr);
  // The list type is written out because the three pointers have different types, from which a
  // braced list could not deduce a common one.
  for (TkvDecode* decoder : std::initializer_list<TkvDecode*>{&ascii85, &asciiHex, &runLength}) {
    TestSupport::ExpectSourcelessReadsRaise(*decoder);
  }
}

TEST(ByteDecoders, ArbitraryInputDecodesAlikeByteWiseAndInBulk) {
  struct Case {
    TDecoder Decoder;
    uint32_t Seed;
    // An exclusive limit: lengths run from 0 to MaxInput - 1, so empty input can occur.
    size_t MaxInput;
    // Characters drawn from Special: always when SpecialOneIn is 1, one time in SpecialOneIn
    // otherwise, never when it is 0; the others are any byte.
    std::string Special;
    int SpecialOneIn;
    // The most the input can decode to.
    size_t (*MaxDecoded)(size_t inputSize);
    // Chunk sizes run from 1 to this value and start over. For run-length data it is 130, so with
    // 200 rounds the sizes on both sides of the 128-byte run are all used.
    int ChunkCycle;
  };
  // The added 128 in the run-length limit is for a length byte at the very end. A lone 0x7F is one
  // byte of input, yet it decodes to 128 bytes of 0xFF, more than 64 * 1.
  const Case cases[] = {
      // "z" is the densest form: one character for four bytes.
      {TDecoder::ASCII85, 33, 400, "z~ \n", 4, [](size_t n) { return 4 * n; }, 9},
      {TDecoder::ASCIIHex, 7, 300, "0123456789abcdefABCDEFxz> \n\t", 1,
       [](size_t n) { return (n + 1) / 2; }, 17},
      // Two bytes of input make at most 128 bytes of output.
      {TDecoder::RunLength, 20240611, 600, "", 0, [](size_t n) { return 64 * n + 128; }, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.Decoder));
    std::mt19937 random(c.Seed);
    for (int round = 0; round < 200; ++round) {
      std::string input(random() % c.MaxInput, '\0');
      for (char& ch : input) {
        // SpecialOneIn is tested before anything is drawn, so 0 and 1 use up no random number.
        // With 0 this is always false, which also keeps the empty Special from being used as a
        // divisor below.
        const bool special =
            c.SpecialOneIn == 1 || (c.SpecialOneIn > 1 && random() % c.SpecialOneIn == 0);
        ch = static_cast<char>(special ? c.Special[random() % c.Special.size()] : random());
      }
      DecodingOver decoding(c.Decoder, input);
      // The byte-wise result is the reference, as no expected output exists for random input. It
      // must be taken in full before the bulk read starts over on the same stream.
      const std::string decoded = ReadAllChars(*decoding.Stream);
      EXPECT_LE(decoded.size(), c.MaxDecoded(input.size()));
      EXPECT_EQ(ReadInChunks(*decoding.Stream, 1 + round % c.ChunkCycle), decoded);
    }
  }
}

// A stream object whose dictionary names its filters under key.
std::unique_ptr<TkvPDStream> StreamObject(std::string_view key,
                                          std::unique_ptr<TkvPDBaseObject> filter,
                                          MemoryFile& file) {
  // Works for one filter name or an array of them. The filter moves into the dictionary and the
  // dictionary into the new object, while the file remains the caller's and is declared before
  // that object.
  auto dict = std::make_unique<TkvPDDictionary>(nullptr);
  dict->Add(std::string(key), std::move(filter));
  return TkvPDFilterManager::CreateDecodedStream(std::move(dict), file.Stream());
}

TEST(ByteDecoders, FilterChainSelectsEachByFullAndAbbreviatedName) {
  // An inline image names its filters under "F", abbreviated.
  struct Case {
    TDecoder Decoder;
    const char* Abbreviation;
    TkvStreamKind Kind;
    std::string Input;
    std::string Decoded;
  };
  for (const Case& c : {Case{TDecoder::ASCII85, "A85", TkvStreamKind::skASCII85,
                             "9jqo^BlbD-BleB1DJ+*+F(f,q~>", "Man is distinguished"},
                        Case{TDecoder::ASCIIHex, "AHx", TkvStreamKind::skASCIIHex, "FF 00 80\n7F>",
                             Bytes({0xFF, 0x00, 0x80, 0x7F})},
                        Case{TDecoder::RunLength, "RL", TkvStreamKind::skRunLength,
                             Bytes({0x02, 0x41, 0x42, 0x43, 0xFE, 0x44, 0x80}), "ABCDDD"}}) {
    // The same stored bytes are decoded under both spellings, so a failure in one alone points to
    // the name lookup and not to the decoder.
    for (auto [key, name] :
         {std::pair{"Filter", NameOf(c.Decoder)}, std::pair{"F", c.Abbreviation}}) {
      SCOPED_TRACE(name);
      MemoryFile file(c.Input);
      auto object = StreamObject(key, std::make_unique<TkvPDName>(name), file);
      ASSERT_TRUE(object);
      EXPECT_EQ(object->DataStream()->GetKind(), c.Kind);
      EXPECT_EQ(object->ReadAll(), c.Decoded);
      // Repeated on purpose: the second ReadAll and the direct read after it must each deliver the
      // whole data again.
      EXPECT_EQ(object->ReadAll(), c.Decoded);
      EXPECT_EQ(ReadAllChars(*object->DataStream()), c.Decoded);
    }
  }
}

TEST(ByteDecoders, FilterChainsFeedOneDecoderIntoTheNext) {
  struct Case {
    const char* Key;
    std::vector<const char*> Filters;
    std::string Input;
    TkvStreamKind Kind;
    std::string Decoded;
  };
  const Case cases[] = {
      // The first filter reads the stored bytes.
      {"Filter",
       {"ASCII85Decode", "RunLengthDecode"},
       EncodeASCII85(Bytes({0x02, 0x41, 0x42, 0x43, 0xFE, 0x44, 0x80})),
       TkvStreamKind::skRunLength,
       "ABCDDD"},
      {"F", {"AHx", "RL"}, "02 41 42 43\nFE 44 80>", TkvStreamKind::skRunLength, "ABCDDD"},
      // "3431>" is the hex form of "41", itself the hex form of "A".
      {"F", {"AHx", "ASCIIHexDecode"}, "34 31 3E>", TkvStreamKind::skASCIIHex, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Input);
    MemoryFile file(c.Input);
    auto filters = std::make_unique<TkvPDArray>(nullptr);
    // Array order is decoding order: the first name reads the file and each later one reads the
    // output of the one before.
    for (const char* name : c.Filters) filters->Add(std::make_unique<TkvPDName>(name));
    auto object = StreamObject(c.Key, std::move(filters), file);
    ASSERT_TRUE(object);
    // The stream handed out belongs to the last filter, so its kind differs from the first
    // filter's in the mixed chains.
    EXPECT_EQ(object->DataStream()->GetKind(), c.Kind);
    EXPECT_EQ(ReadAllChars(*object->DataStream()), c.Decoded);
    EXPECT_EQ(object->ReadAll(), c.Decoded);
  }
}

TEST(ASCII85Decode, EveryByteValueAndLengthSurvivesARoundTrip) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  all += std::string(8, '\0') + Bytes({0xFF, 0xFF, 0xFF, 0xFF});
  std::mt19937 random(85);
  // Lengths 0 to 16 are all tried, which covers each size of final group and the empty input;
  // after that the gaps widen to keep the test short.
  for (size_t length = 0; length <= all.size(); length += 1 + length / 16) {
    std::string data = all.substr(0, length);
    // Shuffling breaks up the ascending order, so the byte values fall into different groups at
    // each length.
    std::shuffle(data.begin(), data.end(), random);
    SCOPED_TRACE(length);
    DecodingOver a85(TDecoder::ASCII85, EncodeASCII85(data));
    EXPECT_EQ(ReadAllChars(*a85.Stream), data);
  }
}

TEST(ASCIIHexDecode, EveryByteValueSurvivesARoundTrip) {
  std::string data;
  for (int i = 0; i < 256; ++i) data += static_cast<char>(i);
  std::string text;
  for (size_t i = 0; i < data.size(); ++i) {
    // Upper case, lower case, and a line break now and then.
    const char* digits = i % 2 ? "0123456789ABCDEF" : "0123456789abcdef";
    // Without the cast, bytes from 0x80 on could be negative as char, and the shifted value would
    // be no valid index.
    text += digits[static_cast<uint8_t>(data[i]) >> 4];
    text += digits[static_cast<uint8_t>(data[i]) & 15];
    if (i % 32 == 31) text += '\n';
  }
  DecodingOver hex(TDecoder::ASCIIHex, text + ">");
  EXPECT_EQ(ReadAllChars(*hex.Stream), data);
  EXPECT_EQ(ReadInChunks(*hex.Stream, 100), data);
}

// The peeked "A" must come first in the bulk read, exactly once. At the end ReadBuffer returns 0,
// where GetChar would return -1.
TEST(ASCIIHexDecode, PeekedByteIsTheFirstOfABulkRead) {
  DecodingOver hex(TDecoder::ASCIIHex, "414243>");
  hex.Stream->Reset();
  EXPECT_EQ(hex.Stream->PeekChar(), 'A');
  uint8_t bytes[8];
  ASSERT_EQ(hex.Stream->ReadBuffer(bytes, 2), 2);
  EXPECT_EQ(std::string(bytes, bytes + 2), "AB");
  EXPECT_EQ(hex.Stream->GetChar(), 'C');
  EXPECT_EQ(hex.Stream->ReadBuffer(bytes, 8), 0);
}

TEST(ASCIIHexDecode, TheStreamReleasesItsSourceOnce) {
  // The decoder reads the source but leaves releasing it to the stream: the source must
  // survive the stream with exactly the caller's reference (the sanitizer build reports a
  // double release).
  MemoryFile file("41>");
  TkvRefPtr<TkvBaseStream> source = file.Stream();
  // The pointer returned by DecodingStream is itself reset here, which destroys the stream before
  // the count is checked. A count above 1 would mean that a reference was left behind.
  DecodingStream(TDecoder::ASCIIHex, source).Reset();
  EXPECT_EQ(source->RefCount(), 1);
}

// Equal stretches of up to 299 bytes exceed the 128-byte limit, so the encoder has to split them,
// and noise of the same length does this for copy runs. The order in which the two random()
// arguments of append are evaluated is unspecified, so the data may differ between compilers; the
// round trip has to hold for any data.
TEST(RunLengthDecode, LongDataSurvivesARoundTrip) {
  std::mt19937 random(128);
  std::string data;
  while (data.size() < 20000) {
    // Stretches of equal bytes of every length between stretches of noise.
    data.append(random() % 300, static_cast<char>(random()));
    for (int n = random() % 300; n > 0; --n) data += static_cast<char>(random());
  }
  DecodingOver rl(TDecoder::RunLength, EncodeRunLength(data));
  EXPECT_EQ(ReadAllChars(*rl.Stream), data);
  // No run is longer than 128 bytes, so a read of 1000 spans several runs and may stop inside one,
  // which the next read must then continue.
  EXPECT_EQ(ReadInChunks(*rl.Stream, 1000), data);
}

}  // namespace
