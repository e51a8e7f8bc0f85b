/*
 * Runs the CCITT fax decoder over known input and compares the bytes it produces with bytes worked
 * out independently. Input comes from hand-written bit strings packed by Bits, from encoded
 * fixture files and from a pseudo-random generator. It passes through Decode or DecodeInChunks,
 * which open a new in-memory file and stream for each call, so no decoder state carries over
 * between decodes. Expected output is either a hex string in the case table or a P4 bitmap turned
 * into decoder polarity by ExpectedOutput. The damage tests alter or cut the same fixtures and
 * check weaker rules: whole rows, a bounded number of them, and a return to the correct rows after
 * an EOL.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "base/RefPtr.h"
#include "filters/CCITTDecode.h"
#include "filters/CCITTStream.h"
#include "filters/PDFilterManager.h"
#include "objects/PDBoolean.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "streams/StreamExceptions.h"

namespace {

using TestSupport::MemoryFile;

// ---------------------------------------------------------------------------------------
// Helpers

// Bytes from a string of 0 and 1 (spaces ignored), the last byte padded with 0 bits.
std::string Bits(std::string_view bits) {
  std::string bytes;
  int count = 0;
  for (char c : bits) {
    // Skipped characters do not advance count, so the spaces that group codes in the test strings
    // never shift a bit.
    if (c != '0' && c != '1') continue;
    // A byte is added only when a bit arrives for it, so an empty string gives no bytes and 8 bits
    // give exactly one. With 11 bits the second byte holds 3 bits and five zeros.
    if (count % 8 == 0) bytes += '\0';
    // Bits fill each byte from the top: the bit with count 9 goes into the second byte as 0x80 >>
    // 1 = 0x40.
    if (c == '1') bytes.back() = static_cast<char>(bytes.back() | (0x80 >> (count % 8)));
    ++count;
  }
  return bytes;
}

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Eleven zeros and a one. The trailing space only keeps joined strings readable, since Bits drops
// it. kEOFB is built from this constant, so it has to stay defined after it.
const std::string kEOL = "000000000001 ";
const std::string kEOFB = kEOL + kEOL;

std::string Hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  // Iterating as unsigned char keeps bytes from 0x80 up from being sign-extended, which would
  // print FFFFFFFF instead of FF.
  for (unsigned char b : bytes) {
    // The four bytes of buf are just enough for a space, two digits and the terminating zero. The
    // first byte gets no space, so the result matches the "FF C0" form of the expected strings.
    std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", b);
    out += buf;
  }
  return out;
}

// A CCITT stream over a file stream holding data; the file must outlive the stream.
TkvRefPtr<TkvStream> OpenStream(MemoryFile& file, const TkvCCITTParams& params) {
  return TkvRefPtr<TkvStream>::Adopt(new TkvCCITTStream(file.Stream(), params));
}

// Every decoded byte, read with GetChar.
std::string Decode(std::string_view data, const TkvCCITTParams& params) {
  MemoryFile file(data);
  // The temporary stream lives until the end of this full expression and file until the end of the
  // function, so the stream is released first.
  return TestSupport::ReadAllChars(*OpenStream(file, params));
}

// Every decoded byte, read with ReadBuffer in chunks of the given size.
std::string DecodeInChunks(std::string_view data, const TkvCCITTParams& params, int chunk) {
  MemoryFile file(data);
  TkvRefPtr<TkvStream> stream = OpenStream(file, params);
  stream->Reset();
  std::string out;
  std::vector<uint8_t> buffer(chunk);
  // A count of zero or less ends the loop, so chunk must be positive for anything to be read.
  for (int n; (n = stream->ReadBuffer(buffer.data(), chunk)) > 0;) {
    // Only the n bytes just delivered are appended, because a read may come back short and leave
    // older bytes in the rest of the buffer.
    out.append(buffer.begin(), buffer.begin() + n);
  }
  stream->Close();
  return out;
}

std::string DataFile(const std::string& name) {
  return TestSupport::ReadFile(std::string(ORVEX_TEST_DATA_DIR) + "/ccitt/" + name);
}

// A P4 bitmap (1 = black).
struct Bitmap {
  int Width = 0;
  int Height = 0;
  std::string Bytes;

  // Rows start on byte boundaries, so the width is rounded up: 37 pixels take 5 bytes.
  int RowBytes() const { return (Width + 7) / 8; }
};

Bitmap ReadPbm(const std::string& name) {
  const std::string data = DataFile(name);
  Bitmap bitmap;
  int headerEnd = 0;
  // %n stores the number of characters read but is not counted in the return value, so success is
  // 2, not 3.
  if (std::sscanf(data.c_str(), "P4 %d %d%n", &bitmap.Width, &bitmap.Height, &headerEnd) != 2) {
    // ADD_FAILURE is used because the ASSERT macros need a function returning void. The caller
    // receives a bitmap without bytes, for which ExpectedOutput returns an empty string.
    ADD_FAILURE() << name << " is not a P4 bitmap";
    return bitmap;
  }
  // One whitespace character separates the height from the pixels. For "P4 16 16" and a newline,
  // headerEnd is 8 and the pixels start at 9.
  bitmap.Bytes = data.substr(headerEnd + 1);
  EXPECT_EQ(bitmap.Bytes.size(), static_cast<size_t>(bitmap.RowBytes() * bitmap.Height));
  return bitmap;
}

// What the decoder gives for a bitmap: white as 1, the bits beyond the width 0, all of it
// inverted with BlackIs1.
std::string ExpectedOutput(const Bitmap& bitmap, bool blackIs1) {
  std::string out = bitmap.Bytes;
  const int rowBytes = bitmap.RowBytes();
  // Keeps the used high bits of a row's last byte. Width 37 shifts by 3 and leaves F8 in the low
  // byte. The outer % 8 turns the shift of 8 for widths divisible by 8 into 0, so a full last byte
  // is kept whole.
  const unsigned lastMask = 0xFFu << ((8 - bitmap.Width % 8) % 8);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned b = ~static_cast<unsigned char>(out[i]) & 0xFFu;
    if (static_cast<int>(i % rowBytes) == rowBytes - 1) b &= lastMask;
    // The inversion comes after the masking, so the padding is inverted too: a white row of 10
    // columns is FF C0, and 00 3F with BlackIs1.
    out[i] = static_cast<char>(blackIs1 ? ~b : b);
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Hand-made code strings: each case shows one rule.

struct BitCase {
  const char* Name;
  // Designated initialisers must follow the declaration order of the fields, so a case that sets
  // several has to list them in that order or it does not compile.
  TkvCCITTParams Params;
  std::string Data;  // bits
  // Written the way Hex prints: upper-case pairs separated by single spaces, and empty when no row
  // comes out.
  const char* Expected;
};

// Codes used below (ITU-T T.4): white runs 2 0111, 3 1000, 5 1100, 8 10011, 16 101010,
// 1 000111, 0 00110101; black runs 2 11, 3 10, 4 011, 5 0011, 6 0010, 7 00011,
// 0 0000110111; modes V0 1, VR1 011, VL1 010, VL2 000010, pass 0001, horizontal 001.
const std::vector<BitCase>& BitCases() {
  // Two traces show how to read the table. PassMode: 001 0111 11 gives 2 white and 2 black, and V0
  // runs white to the end, so CF; in the next row 0001 skips the black run above and V0 reaches
  // the end, so FF. VerticalLeftOntoTheFirstPixel: 1 white and 7 black give 80; then VL1 moves the
  // change at pixel 1 to pixel 0, and V0 carries black to the end, so 00. Among the damage cases,
  // a row stopped by an EOL after 3 white pixels is still delivered, as E0.
  static const std::vector<BitCase> cases = {
      {"G4WhiteRow", {.K = -1, .Columns = 8}, "1" + kEOFB, "FF"},
      {"G4WhiteRowBlackIs1", {.K = -1, .Columns = 8, .BlackIs1 = true}, "1" + kEOFB, "00"},
      {"TenColumnsPadWithZeroBits", {.K = -1, .Columns = 10}, "1 1" + kEOFB, "FF C0 FF C0"},
      {"TenColumnsBlackIs1InvertsThePadding",
       {.K = -1, .Columns = 10, .BlackIs1 = true},
       "1 1" + kEOFB,
       "00 3F 00 3F"},
      {"ColumnsZeroBecomesOne", {.K = -1, .Columns = 0}, "1 1" + kEOFB, "80 80"},
      {"NegativeColumnsBecomeOne", {.K = -1, .Columns = -7}, "1 1" + kEOFB, "80 80"},
      {"EmptyData", {.K = -1, .Columns = 8}, "", ""},
      {"EOFBAtTheStartGivesNoRows", {.K = -1, .Columns = 8}, kEOFB, ""},
      // One-dimensional rows.
      {"OneDimRunsOvershootingAreCut", {.K = 0, .Columns = 8}, "1100 0010  10011", "F8 FF"},
      {"OneDimRowEndingInTheDataIsDropped", {.K = 0, .Columns = 16}, "101010  1000", "FF FF"},
      {"ZeroLengthRunsCancel",
       {.K = 0, .Columns = 8},
       Repeat("00110101 0000110111 ", 300) + "10011",
       "FF"},
      {"RowsEndTheDataWithoutEndOfBlock",
       {.K = 0, .Columns = 8, .Rows = 2, .EndOfBlock = false},
       "10011 10011 10011",
       "FF FF"},
      {"RowsIgnoredWithEndOfBlock",
       {.K = 0, .Columns = 8, .Rows = 2},
       "10011 10011 10011",
       "FF FF FF"},
      {"RTCEndsTheData", {.K = 0, .Columns = 8}, kEOL + "10011" + Repeat(kEOL, 6) + "10011", "FF"},
      {"WithoutEndOfBlockRTCIsSkipped",
       {.K = 0, .Columns = 8, .EndOfBlock = false},
       kEOL + "10011" + Repeat(kEOL, 6) + "10011",
       "FF FF"},
      {"ByteAlignedOneDimRows",
       {.K = 0, .EncodedByteAlign = true, .Columns = 8, .Rows = 2, .EndOfBlock = false},
       "0111 011 0111 00000  10011 000",
       "C3 FF"},
      // Two-dimensional rows.
      {"VerticalLeftOntoTheFirstPixel",
       {.K = -1, .Columns = 8},
       "001 000111 00011  010 1" + kEOFB,
       "80 00"},
      {"VerticalLeftBeforeTheRowIsIgnored",
       {.K = -1, .Columns = 8},
       "001 000111 00011  000010 1 1" + kEOFB,
       "80 80"},
      {"PassMode", {.K = -1, .Columns = 8}, "001 0111 11 1  0001 1" + kEOFB, "CF FF"},
      {"PassModeAtTheRowEndIsIgnored", {.K = -1, .Columns = 8}, "0001 1" + kEOFB, "FF"},
      {"HorizontalPairOfZeroRunsIsIgnored",
       {.K = -1, .Columns = 8},
       "001 00110101 0000110111 1" + kEOFB,
       "FF"},
      {"ByteAlignedGroup4",
       {.K = -1, .EncodedByteAlign = true, .Columns = 8},
       "001 0111 0010 00000  11 000000" + kEOFB,
       "C0 C0"},
      {"MixedRowsFollowTheirTags",
       {.K = 1, .Columns = 8},
       kEOL + "1 0111 0010 " + kEOL + "0 011 1 " + Repeat(kEOL + "1 ", 6) + "10011",
       "C0 E0"},
      // Damage.
      {"RowCutShortByAnEOLEndsThere",
       {.K = 0, .EndOfLine = true, .Columns = 8},
       kEOL + "10011 " + kEOL + "1000 " + kEOL + "0111 0010",
       "FF E0 C0"},
      {"DamagedRowResynchronisesOnTheNextEOL",
       {.K = 0, .EndOfLine = true, .Columns = 8},
       kEOL + "10011 " + kEOL + "1100 0010 10111 " + kEOL + "0111 0010",
       "FF F8 C0"},
  };
  return cases;
}

// The parameter is an index into BitCases(), so the test body and the name generator look up the
// same entry.
class CCITTBitCaseTest : public ::testing::TestWithParam<size_t> {};

TEST_P(CCITTBitCaseTest, DecodesTheExpectedBytes) {
  const BitCase& c = BitCases()[GetParam()];
  const std::string data = Bits(c.Data);
  EXPECT_EQ(Hex(Decode(data, c.Params)), c.Expected);
  // Chunks of 3 do not line up with rows of 2 bytes: FF C0 FF C0 is read as FF C0 FF and then C0,
  // so a read has to stop inside a row and resume there.
  EXPECT_EQ(Hex(DecodeInChunks(data, c.Params, 3)), c.Expected);
}

// The end of Range is exclusive, so the indices run over the whole table and a new entry is picked
// up without a change here.
INSTANTIATE_TEST_SUITE_P(Rules, CCITTBitCaseTest, ::testing::Range<size_t>(0, BitCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them to be unique, which therefore applies to each
                           // Name in the table.
                           return std::string(BitCases()[info.param].Name);
                         });

// ---------------------------------------------------------------------------------------
// The stream and its contract

TEST(CCITTStreamTest, IsAFaxStreamOfUnknownSize) {
  MemoryFile file(Bits("1" + kEOFB));
  TkvRefPtr<TkvStream> stream = OpenStream(file, {.K = -1, .Columns = 8});
  EXPECT_EQ(stream->GetKind(), TkvStreamKind::skCCITTFax);
  // The decoded length is not known before decoding, and the stream reports that as 0. A write is
  // answered with 0 bytes written rather than an exception.
  EXPECT_EQ(stream->GetSize(), 0);
  EXPECT_EQ(stream->WriteString("data"), 0);
}

TEST(CCITTStreamTest, PeekCharShowsTheByteGetCharTakes) {
  MemoryFile file(Bits("1 1" + kEOFB));
  TkvRefPtr<TkvStream> stream = OpenStream(file, {.K = -1, .Columns = 10});
  stream->Reset();
  EXPECT_EQ(stream->PeekChar(), 0xFF);
  // The second peek must show the same byte, which proves that peeking does not consume.
  EXPECT_EQ(stream->PeekChar(), 0xFF);
  EXPECT_EQ(stream->GetChar(), 0xFF);
  EXPECT_EQ(stream->PeekChar(), 0xC0);
  uint8_t rest[8];
  // Two rows of 2 bytes make 4. One was taken by GetChar and the peek at C0 took none, so 3 remain
  // although 8 are requested.
  EXPECT_EQ(stream->ReadBuffer(rest, 8), 3);
  EXPECT_EQ(Hex(std::string_view(reinterpret_cast<char*>(rest), 3)), "C0 FF C0");
  EXPECT_EQ(stream->PeekChar(), -1);
  EXPECT_EQ(stream->GetChar(), -1);
  // The end is sticky: reading on after the first -1 gives -1 again.
  EXPECT_EQ(stream->GetChar(), -1);
}

TEST(CCITTStreamTest, ResetStartsAgain) {
  MemoryFile file(Bits("001 0111 11 1  0001 1" + kEOFB));
  TkvRefPtr<TkvStream> stream = OpenStream(file, {.K = -1, .Columns = 8});
  stream->Reset();
  // Taking one byte first leaves the stream in the middle of the data. ReadAllChars must then
  // still return both rows, which holds only if it starts from the beginning.
  EXPECT_EQ(stream->GetChar(), 0xCF);
  EXPECT_EQ(Hex(TestSupport::ReadAllChars(*stream)), "CF FF");
  EXPECT_EQ(Hex(TestSupport::ReadAllChars(*stream)), "CF FF");
}

TEST(CCITTStreamTest, DecoderWithoutSourceRaisesInvalidStream) {
  TkvCCITTDecode decoder(nullptr, {});
  EXPECT_THROW(decoder.Reset(), ExInvalidStream);
  // GetChar raises the same exception by itself, so a caller that ignored the failed Reset does
  // not get data.
  EXPECT_THROW(decoder.GetChar(), ExInvalidStream);
}

TEST(CCITTStreamTest, FilterManagerPassesTheDecodeParameters) {
  TkvPDDictionary parms(nullptr);
  parms.Add("K", std::make_unique<TkvPDInteger>(-1));
  parms.Add("Columns", std::make_unique<TkvPDInteger>(10));
  parms.Add("BlackIs1", std::make_unique<TkvPDBoolean>(true));
  parms.Add("EndOfBlock", std::make_unique<TkvPDBoolean>(false));
  // The expected 00 3F depends on each entry: K makes the bit 1 a V0 code, Columns gives 2 bytes
  // per row, BlackIs1 inverts them, and Rows with EndOfBlock false drops the second row that the
  // data holds.
  parms.Add("Rows", std::make_unique<TkvPDInteger>(1));
  MemoryFile file(Bits("1 1" + kEOFB));
  // Both the full filter name and its abbreviation must work. They read the same file stream in
  // turn, so the second pass also needs the source to be rewound.
  for (const char* name : {"CCITTFaxDecode", "CCF"}) {
    auto stream = TkvPDFilterManager::CreateFilterStream(name, &parms, file.Stream(), nullptr);
    EXPECT_EQ(stream->GetKind(), TkvStreamKind::skCCITTFax) << name;
    EXPECT_EQ(Hex(TestSupport::ReadAllChars(*stream)), "00 3F") << name;
  }
}

// A width near the largest integer is capped, and a row that wide is produced as it is
// read, without a buffer of its size: one V0 code makes the whole white row.
TEST(CCITTStreamTest, HugeColumnsAreCappedAndStreamed) {
  MemoryFile file(Bits("1" + kEOFB));
  TkvRefPtr<TkvStream> stream = OpenStream(file, {.K = -1, .Columns = 2147483647});
  stream->Reset();
  // The row is counted piece by piece in a 1 MiB buffer, so the test does not hold its 256 MiB
  // either.
  std::vector<uint8_t> chunk(1 << 20);
  int64_t total = 0;
  int64_t notWhite = 0;
  uint8_t last = 0;
  for (int n; (n = stream->ReadBuffer(chunk.data(), static_cast<int>(chunk.size()))) > 0;) {
    notWhite +=
        std::count_if(chunk.begin(), chunk.begin() + n, [](uint8_t b) { return b != 0xFF; });
    last = chunk[n - 1];
    total += n;
  }
  // 2147483643 bits: 268435455 whole bytes of white and 3 bits.
  EXPECT_EQ(total, 268435456);
  // The only byte that is not FF is the last one, whose 3 used bits give E0.
  EXPECT_EQ(notWhite, 1);
  EXPECT_EQ(last, 0xE0);
}

// ---------------------------------------------------------------------------------------
// Fixtures encoded by libtiff (see tests/data/ccitt/make_fixtures.py)

struct Variant {
  const char* Suffix;
  TkvCCITTParams Params;
};

// Columns and, where EndOfBlock is false, Rows are filled in from the bitmap.
const std::vector<Variant>& Variants() {
  // A suffix may appear more than once with different parameters. The same file must then decode
  // to the same bitmap either way, for example g3-1d with and without EndOfLine.
  static const std::vector<Variant> variants = {
      {"g3-1d", {.K = 0}},
      {"g3-1d", {.K = 0, .EndOfLine = true}},
      {"g3-2d", {.K = 4}},
      {"g3-2d", {.K = 4, .EndOfLine = true}},
      {"g3-1d-fill", {.K = 0, .EncodedByteAlign = true}},
      {"g3-1d-fill", {.K = 0}},
      {"g3-2d-fill", {.K = 4, .EncodedByteAlign = true}},
      {"g4", {.K = -1}},
      {"g4", {.K = -1, .EndOfBlock = false}},
      {"g4-aligned", {.K = -1, .EncodedByteAlign = true}},
      {"mh-aligned", {.K = 0, .EncodedByteAlign = true, .EndOfBlock = false}},
  };
  return variants;
}

const char* const kImages[] = {"odd37", "runs1728", "wide5000"};

struct FixtureCase {
  std::string Image;
  size_t VariantIndex;
  bool BlackIs1;

  const Variant& Kind() const { return Variants()[VariantIndex]; }
  std::string DataName() const { return Image + "." + Kind().Suffix + ".bin"; }
  TkvCCITTParams ParamsFor(const Bitmap& bitmap) const {
    TkvCCITTParams params = Kind().Params;
    params.Columns = bitmap.Width;
    // Rows takes effect only when EndOfBlock is false, where it tells the decoder to stop after
    // the last row of the image.
    if (!params.EndOfBlock) params.Rows = bitmap.Height;
    params.BlackIs1 = BlackIs1;
    return params;
  }
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// FixtureCase. Failures then show the file name instead of raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) {
  *os << c.DataName() << (c.BlackIs1 ? " BlackIs1" : "");
}

// The full product of images, variants and both polarities: 3 x 11 x 2 = 66 cases.
std::vector<FixtureCase> FixtureCases() {
  std::vector<FixtureCase> cases;
  for (const char* image : kImages) {
    for (size_t v = 0; v < Variants().size(); ++v) {
      for (bool blackIs1 : {false, true}) cases.push_back({image, v, blackIs1});
    }
  }
  return cases;
}

std::string FixtureCaseName(const ::testing::TestParamInfo<FixtureCase>& info) {
  const FixtureCase& c = info.param;
  const TkvCCITTParams& p = c.Kind().Params;
  // The parameters go into the name because the suffix alone is not unique, and duplicate names
  // are rejected. K = -1 is spelled Kneg1, as a minus sign is not allowed. An example is
  // odd37_g3_1d_K0_EndOfLine_BlackIs1.
  std::string name =
      c.Image + "_" + c.Kind().Suffix + (p.K < 0 ? "_Kneg" : "_K") + std::to_string(std::abs(p.K));
  if (p.EndOfLine) name += "_EndOfLine";
  if (p.EncodedByteAlign) name += "_Aligned";
  if (!p.EndOfBlock) name += "_NoEndOfBlock";
  if (c.BlackIs1) name += "_BlackIs1";
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

class CCITTFixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(CCITTFixtureTest, DecodesTheBitmapItWasEncodedFrom) {
  const FixtureCase& c = GetParam();
  const Bitmap bitmap = ReadPbm(c.Image + ".pbm");
  const std::string data = DataFile(c.DataName());
  const TkvCCITTParams params = c.ParamsFor(bitmap);
  const std::string expected = ExpectedOutput(bitmap, c.BlackIs1);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole images; the message
  // names the way of reading that failed. The different chunk sizes put the read boundaries at
  // different places in the rows.
  EXPECT_TRUE(Decode(data, params) == expected) << "GetChar";
  EXPECT_TRUE(DecodeInChunks(data, params, 1) == expected) << "chunks of 1";
  EXPECT_TRUE(DecodeInChunks(data, params, 77) == expected) << "chunks of 77";
  EXPECT_TRUE(DecodeInChunks(data, params, 1 << 16) == expected) << "chunks of 65536";
}

INSTANTIATE_TEST_SUITE_P(Libtiff, CCITTFixtureTest, ::testing::ValuesIn(FixtureCases()),
                         FixtureCaseName);

TEST(CCITTFixtureRowsTest, RowsEndTheDataWhenThereIsNoEndOfBlock) {
  const Bitmap bitmap = ReadPbm("odd37.pbm");
  const std::string data = DataFile("odd37.g4.bin");
  const std::string all = ExpectedOutput(bitmap, false);
  const size_t rowBytes = bitmap.RowBytes();
  for (int rows : {1, 5, bitmap.Height}) {
    const TkvCCITTParams params{
        .K = -1, .Columns = bitmap.Width, .Rows = rows, .EndOfBlock = false};
    // Each limit must give an exact prefix of the full image, so stopping early may not change the
    // rows before the stop.
    EXPECT_TRUE(Decode(data, params) == all.substr(0, rows * rowBytes)) << rows << " rows";
  }
  const TkvCCITTParams moreRows{
      .K = -1, .Columns = bitmap.Width, .Rows = bitmap.Height + 10, .EndOfBlock = false};
  // A limit above what the data holds adds nothing: the decoder stops with the data and does not
  // pad up to Rows.
  EXPECT_TRUE(Decode(data, moreRows) == all) << "more rows than the data holds";
  const TkvCCITTParams ignored{.K = -1, .Columns = bitmap.Width, .Rows = 5};
  EXPECT_TRUE(Decode(data, ignored) == all) << "Rows without EndOfBlock false";
}

// The image of the shared corpus file, decoded by libtiff when the fixture was made.
TEST(CCITTCorpusTest, ImageMagickGroup4Image) {
  const std::string path = TestSupport::CorpusFile("imagemagick-CCITTFaxDecode.pdf");
  if (path.empty()) GTEST_SKIP() << "corpus file absent";
  const std::string pdf = TestSupport::ReadFile(path);
  // If the filter name is absent, the inner find returns npos, and a search from npos returns npos
  // too, so the assertion below covers both misses.
  size_t start = pdf.find("stream", pdf.find("/CCITTFaxDecode"));
  ASSERT_NE(start, std::string::npos);
  start += 6;
  // The keyword is followed by CR LF or a single LF, and neither belongs to the data. One byte too
  // few or too many would shift all codes.
  start += pdf.compare(start, 2, "\r\n") == 0 ? 2 : 1;
  const size_t end = pdf.find("endstream", start);
  ASSERT_NE(end, std::string::npos);
  const Bitmap bitmap = ReadPbm("imagemagick-g4.pbm");
  const TkvCCITTParams params{.K = -1, .Columns = 16, .Rows = 16};
  EXPECT_EQ(Hex(Decode(pdf.substr(start, end - start), params)),
            Hex(ExpectedOutput(bitmap, false)));
}

// ---------------------------------------------------------------------------------------
// Damaged fixtures: the data ends early or goes on past the damage, never out of bounds.

struct DamageCase {
  // Shared by the damage and the resynchronisation tests. Columns is not set in the tables; each
  // test takes it from the bitmap.
  const char* Image;
  const char* Suffix;
  TkvCCITTParams Params;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.Image << "." << c.Suffix;
}

const DamageCase kDamageCases[] = {
    {"odd37", "g3-1d", {.K = 0, .EndOfLine = true, .EndOfBlock = false}},
    {"odd37", "g3-2d", {.K = 4, .EndOfLine = true, .EndOfBlock = false}},
    {"odd37", "g3-2d-fill", {.K = 4, .EncodedByteAlign = true}},
    {"odd37", "g4", {.K = -1}},
    {"odd37", "g4-aligned", {.K = -1, .EncodedByteAlign = true}},
    {"odd37", "mh-aligned", {.K = 0, .EncodedByteAlign = true}},
    {"wide5000", "g3-1d", {.K = 0, .EndOfLine = true, .EndOfBlock = false}},
    {"wide5000", "g4", {.K = -1}},
    {"runs1728", "g3-2d", {.K = 4, .EndOfLine = true, .EndOfBlock = false}},
    {"runs1728", "g4", {.K = -1}},
};

class CCITTDamageTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  // Runs before each test. BlackIs1 is not set in the table, so the expected bytes are built with
  // white as 1.
  void SetUp() override {
    FBitmap = ReadPbm(std::string(GetParam().Image) + ".pbm");
    FData = DataFile(std::string(GetParam().Image) + "." + GetParam().Suffix + ".bin");
    FParams = GetParam().Params;
    FParams.Columns = FBitmap.Width;
    FExpected = ExpectedOutput(FBitmap, false);
  }

  Bitmap FBitmap;
  std::string FData;
  TkvCCITTParams FParams;
  std::string FExpected;
};

// Cut anywhere, the data yields the rows completed before the cut: all but the last row
// decoded are the image's (the last may have been completed by the zero bits that pad
// the end of the data).
TEST_P(CCITTDamageTest, TruncatedDataGivesTheRowsBeforeTheCut) {
  const size_t rowBytes = FBitmap.RowBytes();
  size_t previousRows = 0;
  // The range includes both ends: cut 0 is empty input and the last cut is the undamaged file.
  for (size_t cut = 0; cut <= FData.size(); ++cut) {
    const std::string out = DecodeInChunks(std::string_view(FData).substr(0, cut), FParams, 4096);
    ASSERT_EQ(out.size() % rowBytes, 0u) << "cut at " << cut;
    const size_t rows = out.size() / rowBytes;
    ASSERT_LE(rows, static_cast<size_t>(FBitmap.Height)) << "cut at " << cut;
    // The last row is left out of the comparison. With 3 rows of 5 bytes, the first 10 bytes must
    // match.
    const size_t good = rows > 0 ? (rows - 1) * rowBytes : 0;
    ASSERT_TRUE(out.compare(0, good, FExpected, 0, good) == 0) << "cut at " << cut;
    // More data never gives fewer good rows.
    ASSERT_GE(rows + 1, previousRows) << "cut at " << cut;
    // The count may fall by one from one cut to the next, because a row completed by padding bits
    // can disappear once real bits take their place. That is why the check above allows rows + 1.
    previousRows = rows;
  }
  // previousRows now holds the count from the final pass, the uncut file, which must give the full
  // height.
  EXPECT_EQ(previousRows, static_cast<size_t>(FBitmap.Height));
}

// Every byte replaced in turn: whole rows come out, a bounded number of them, and where
// the rows carry EOLs the decoder finds its way back to the image's rows.
TEST_P(CCITTDamageTest, FlippedBytesEndOrResynchronise) {
  const size_t rowBytes = FBitmap.RowBytes();
  for (size_t at = 0; at < FData.size(); ++at) {
    // 0xFF inverts the whole byte, while 0x10 changes a single bit and so can turn one code into
    // another.
    for (unsigned mask : {0xFFu, 0x10u}) {
      std::string data = FData;
      data[at] = static_cast<char>(data[at] ^ mask);
      const std::string out = DecodeInChunks(data, FParams, 4096);
      ASSERT_EQ(out.size() % rowBytes, 0u) << "byte " << at;
      // A row uses up at least one bit, so 8 rows per byte, plus one of slack, is the ceiling. A
      // decoder producing rows without consuming input would exceed it.
      ASSERT_LE(out.size() / rowBytes, data.size() * 8 + 1) << "byte " << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Libtiff, CCITTDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           // Image and suffix are enough for a unique name only while no two
                           // entries share both. An entry differing just in Params would need more
                           // in its name.
                           std::string name =
                               std::string(info.param.Image) + "_" + info.param.Suffix;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Random data under every combination of parameters: whole rows only, at most one row per
// bit of data (every row consumes at least one code), and nothing out of bounds (the
// sanitizer build checks that). The bytes lean towards 0x00 and 0x01 so that EOLs, fill
// and end-of-block patterns turn up among the codes.
TEST(CCITTRandomDataTest, WholeRowsAndBoundedOutput) {
  // The fixed seed makes each run identical, so the round number in a failure message is enough to
  // reproduce it.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of a generator modulo a power of two repeat after short periods, so the lowest
    // 8 are dropped.
    return seed >> 8;
  };
  const int columns[] = {1, 7, 8, 37, 1728, 5000};
  const uint8_t leaning[] = {0x00, 0x00, 0x01, 0x80, 0xFF};
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 47, so empty input is covered as well.
    std::string data(next() % 48, '\0');
    for (char& c : data) {
      // About a third of the bytes are drawn evenly from all values and the rest from the leaning
      // table.
      c = static_cast<char>(next() % 3 == 0 ? next() & 0xFF : leaning[next() % 5]);
    }
    const uint32_t flags = next();
    // One draw sets all the parameters. For flags 0x1004, the remainder by 3 is 2, so K is 1;
    // EndOfLine is set; 0x100 % 6 = 4 selects 1728 columns; Rows is 0; EndOfBlock is set and
    // BlackIs1 is not.
    const TkvCCITTParams params{.K = static_cast<int>(flags % 3) - 1,
                                .EndOfLine = (flags & 4) != 0,
                                .EncodedByteAlign = (flags & 8) != 0,
                                .Columns = columns[(flags >> 4) % 6],
                                .Rows = static_cast<int>((flags >> 8) % 4),
                                .EndOfBlock = (flags & 0x1000) != 0,
                                .BlackIs1 = (flags & 0x2000) != 0};
    const std::string out = DecodeInChunks(data, params, 4096);
    const size_t rowBytes = (params.Columns + 7) / 8;
    ASSERT_EQ(out.size() % rowBytes, 0u) << "round " << round;
    ASSERT_LE(out.size() / rowBytes, data.size() * 8 + 1) << "round " << round;
    // Rows is a limit only with EndOfBlock false, and 0 means no limit, so the tighter bound is
    // checked for the remaining combinations alone.
    if (!params.EndOfBlock && params.Rows > 0) {
      ASSERT_LE(out.size() / rowBytes, static_cast<size_t>(params.Rows)) << "round " << round;
    }
  }
}

// Group 3 data with an EOL before every row (libtiff writes one) and EndOfLine set: after
// a damaged byte the decoder is back on the image's rows at the latest two EOLs later, and
// for mixed data at the next one-dimensional row after that (two-dimensional rows inherit
// the damage through their reference rows).
class CCITTResyncTest : public ::testing::TestWithParam<DamageCase> {};

// Bit positions just after each EOL of libtiff's Group 3 data, with the tag bit that
// follows it.
struct RowStart {
  size_t Bit;
  bool OneDim;
};

std::vector<RowStart> RowStarts(const std::string& data) {
  std::string bits;
  for (unsigned char b : data) {
    // Expands each byte from its highest bit, the order in which Bits packs them, so string
    // positions are bit positions in the data.
    for (int i = 7; i >= 0; --i) bits += (b >> i) & 1 ? '1' : '0';
  }
  std::vector<RowStart> starts;
  // Fill zeros before an EOL do no harm: with four of them at the start, the match begins at 4 and
  // Bit becomes 16, still right after the one.
  for (size_t at = bits.find("000000000001"); at != std::string::npos;
       at = bits.find("000000000001", at + 12)) {
    const size_t end = at + 12;
    // OneDim is meaningful only for mixed data. In purely one-dimensional data this bit already
    // belongs to the row's first code, so the caller looks at it only when K > 0.
    starts.push_back({end, end < bits.size() && bits[end] == '1'});
  }
  return starts;
}

TEST_P(CCITTResyncTest, RowsAfterTheDamageComeBack) {
  const DamageCase& c = GetParam();
  const Bitmap bitmap = ReadPbm(std::string(c.Image) + ".pbm");
  const std::string original = DataFile(std::string(c.Image) + "." + c.Suffix + ".bin");
  TkvCCITTParams params = c.Params;
  params.Columns = bitmap.Width;
  const std::string expected = ExpectedOutput(bitmap, false);
  const std::vector<RowStart> starts = RowStarts(original);
  // One EOL per row, and none after the last, is what lets an index into starts serve as a row
  // number below.
  ASSERT_EQ(starts.size(), static_cast<size_t>(bitmap.Height));
  const size_t rowBytes = bitmap.RowBytes();
  int checked = 0;
  for (size_t at = 0; at < original.size(); ++at) {
    // The first row whose EOL lies wholly after the damaged byte, one more for the EOL
    // that a code running into it may have eaten, then the next one-dimensional row.
    size_t row = 0;
    while (row < starts.size() && starts[row].Bit - 12 < (at + 1) * 8) ++row;
    // With rows starting at bits 12, 40 and 70 and byte 1 damaged, the damage ends at bit 16. The
    // EOL of row 1 begins at 28, beyond it, and this extra step makes row 2 the first one
    // compared.
    row += 1;
    while (row < starts.size() && params.K > 0 && !starts[row].OneDim) ++row;
    // Damage further on can only move the first comparable row later, so no remaining byte can be
    // checked and the loop ends.
    if (row >= starts.size()) break;
    // Rows are compared from the end, because the damage may add or remove rows and so move the
    // later ones away from their original offsets.
    const size_t tail = (bitmap.Height - row) * rowBytes;
    std::string data = original;
    data[at] = static_cast<char>(data[at] ^ 0xFF);
    const std::string out = DecodeInChunks(data, params, 4096);
    // Has to come before the substr below, where out.size() - tail would wrap around on shorter
    // output.
    ASSERT_GE(out.size(), tail) << "byte " << at;
    ASSERT_TRUE(out.substr(out.size() - tail) == expected.substr(expected.size() - tail))
        << "byte " << at << ": rows from " << row << " differ";
    ++checked;
  }
  // Guards against an empty pass: the loop could break at its first byte and would then have
  // compared nothing.
  EXPECT_GT(checked, 0);
}

// EndOfBlock is false throughout, so a block-end pattern created by the damage is skipped and does
// not end the output before the rows being compared.
const DamageCase kResyncCases[] = {
    {"odd37", "g3-1d", {.K = 0, .EndOfLine = true, .EndOfBlock = false}},
    {"odd37", "g3-2d", {.K = 4, .EndOfLine = true, .EndOfBlock = false}},
    {"runs1728", "g3-1d", {.K = 0, .EndOfLine = true, .EndOfBlock = false}},
    {"runs1728",
     "g3-2d-fill",
     {.K = 4, .EndOfLine = true, .EncodedByteAlign = true, .EndOfBlock = false}},
    {"wide5000", "g3-1d-fill", {.K = 0, .EndOfLine = true, .EndOfBlock = false}},
};

INSTANTIATE_TEST_SUITE_P(Libtiff, CCITTResyncTest, ::testing::ValuesIn(kResyncCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           std::string name =
                               std::string(info.param.Image) + "_" + info.param.Suffix;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
