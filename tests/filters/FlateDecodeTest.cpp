/*
 * Checks that the inflater returns the bytes zlib returns, stops where the data ends, and ends
 * damaged input at the same place whichever way it is read, and that the encoder writes streams
 * zlib accepts. Input comes from zlib through Compress, from blocks written bit by bit, or from
 * the files of a corpus. The Read helpers put a Flate stream over that input and drain it by
 * single bytes, by buffers, through an unlimited view or with a peek before each byte. Random data
 * and damage come from seeded generators, so a failing case can be run again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "FlateDecodeTestSupport.h"
#include "TestSupport.h"
#include "filters/FlateDecode.h"
#include "filters/FlateStream.h"
#include "streams/EmbededStream.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"
#include "streams/StreamExceptions.h"

using namespace FlateTest;
using TestSupport::MemoryFile;

namespace {

// The order matters: ParamName indexes its table by these values, and the corruption test draws a
// mode as a number below 7.
enum class Mode { Stored, Fixed, Dynamic, Best, HuffmanOnly, Rle, Mixed };

// Compresses chunk by chunk, switching level and strategy and flushing in every way
// zlib offers, so that stored, fixed and dynamic blocks follow one another at any bit
// position, with empty stored blocks from the flushes.
std::string CompressMixed(std::string_view data, uint32_t seed) {
  // The output of mt19937 is fixed by the C++ standard, so a seed gives the same sequence of
  // levels, chunk sizes and flushes on each platform.
  std::mt19937 rng(seed);
  z_stream z{};
  deflateInit(&z, 6);
  // The output buffer is not enlarged later. deflateBound does not allow for the blocks that
  // repeated flushes and parameter changes add, hence the doubling and the extra 1 MiB.
  std::string out(deflateBound(&z, data.size()) * 2 + (1 << 20), '\0');
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  static constexpr int kLevels[] = {0, 1, 6, 9};
  static constexpr int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE,
                                        Z_FIXED};
  static constexpr int kFlushes[] = {Z_NO_FLUSH, Z_SYNC_FLUSH, Z_FULL_FLUSH, Z_PARTIAL_FLUSH,
                                     Z_BLOCK};
  size_t pos = 0;
  while (pos < data.size()) {
    // On a change of settings zlib may first write out what it holds under the old ones, so block
    // kinds change in the middle of the stream.
    deflateParams(&z, kLevels[rng() % 4], kStrategies[rng() % 5]);
    const size_t n = std::min<size_t>(data.size() - pos, 1 + rng() % 20000);
    // zlib declares the input pointer non-const by default but only reads through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + pos));
    z.avail_in = static_cast<uInt>(n);
    deflate(&z, kFlushes[rng() % 5]);
    // Only the bytes deflate has taken are counted. What it left is offered again in the next
    // round.
    pos += n - z.avail_in;
  }
  z.avail_in = 0;
  // The result is kept and checked after deflateEnd, so the zlib state is freed before an
  // exception leaves the function.
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

// The seed has an effect only for Mixed. The other modes depend on the data alone.
std::string Compress(Mode mode, std::string_view data, uint32_t seed) {
  switch (mode) {
    case Mode::Stored:
      return ZlibCompress(data, 0);
    case Mode::Fixed:
      return ZlibCompress(data, 6, Z_FIXED);
    case Mode::Dynamic:
      return ZlibCompress(data, 6);
    case Mode::Best:
      return ZlibCompress(data, 9);
    case Mode::HuffmanOnly:
      return ZlibCompress(data, 6, Z_HUFFMAN_ONLY);
    case Mode::Rle:
      return ZlibCompress(data, 6, Z_RLE);
    case Mode::Mixed:
      return CompressMixed(data, seed);
  }
  return {};
}

std::string ReadByGetChar(std::string_view compressed) {
  MemoryFile file(compressed);
  return TestSupport::ReadAllChars(*FlateOver(file));
}

std::string ReadByBuffer(std::string_view compressed, int chunk) {
  MemoryFile file(compressed);
  return TestSupport::ReadInChunks(*FlateOver(file), chunk);
}

// Reads through an unlimited counted view, as inline image data is read: the inflater
// then takes its input byte by byte.
std::string ReadThroughView(std::string_view compressed, int64_t* sourcePosition = nullptr) {
  MemoryFile file(compressed);
  TkvRefPtr<TkvBaseStream> base = file.Stream();
  base->Reset();
  auto flate = TkvRefPtr<TkvStream>::Adopt(
      new TkvFlateStream(TkvRefPtr<TkvStream>::Adopt(new TkvEmbededStream(base, false, 0)), {}));
  std::string out = TestSupport::ReadAllChars(*flate);
  // The position is taken from the stream under the view, so it tells how much compressed input
  // the inflater has consumed.
  if (sourcePosition) *sourcePosition = base->GetPosition();
  return out;
}

// Alternates PeekChar and GetChar; a peek that differs from the next byte is reported
// as a byte 'X' too many.
std::string ReadPeekingFirst(std::string_view compressed) {
  MemoryFile file(compressed);
  TkvRefPtr<TkvStream> flate = FlateOver(file);
  flate->Reset();
  std::string out;
  // The loop relies on PeekChar alone to find the end, so a peek that reports the end too early
  // shows up as missing bytes.
  for (int peeked = flate->PeekChar(); peeked >= 0; peeked = flate->PeekChar()) {
    const int c = flate->GetChar();
    out += static_cast<char>(c);
    if (c != peeked) out += 'X';
  }
  flate->Close();
  return out;
}

// The sizes cluster around deflate's 32768-byte window and its multiples (98304 is three windows,
// 131072 four) and include 65535, the longest stored block. Size 0 covers a stream without any
// data.
constexpr size_t kSizes[] = {0,     1,     2,     3,     255,   4096,   32767,
                             32768, 32769, 65535, 98304, 98305, 131072, 300001};

// Seven modes and four kinds of data make 28 instances, each of which runs through all 14 sizes.
class FlateRoundTrip : public ::testing::TestWithParam<std::tuple<Mode, DataKind>> {};

TEST_P(FlateRoundTrip, EveryReadPathGivesTheOriginalBytes) {
  const auto [mode, kind] = GetParam();
  uint32_t seed = 1;
  for (size_t size : kSizes) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    const std::string data = MakeData(kind, size, seed);
    const std::string compressed = Compress(mode, data, seed++);
    // zlib reads the input back first, so a failure further down points to the inflater and not to
    // the test data. It is fatal because the later checks mean nothing without it.
    ASSERT_EQ(ZlibInflate(compressed), data);
    EXPECT_EQ(ReadByGetChar(compressed), data);
    EXPECT_EQ(ReadByBuffer(compressed, 65536), data);
    // This chunk is larger than the largest size, so one request asks for the whole output and
    // must cross several windows.
    EXPECT_EQ(ReadByBuffer(compressed, 1000003), data);
    // Reading in tiny chunks or byte by byte is slow, so the larger sizes skip it. A chunk of 13
    // does not divide the window size, so requests straddle the window's end.
    if (size <= 65536) {
      EXPECT_EQ(ReadByBuffer(compressed, 1), data);
      EXPECT_EQ(ReadByBuffer(compressed, 13), data);
      EXPECT_EQ(ReadThroughView(compressed), data);
      EXPECT_EQ(ReadPeekingFirst(compressed), data);
    }
  }
}

// GoogleTest accepts only letters, digits and underscores in these names. Both tables are indexed
// by enum value and have to follow the order of their enum.
std::string ParamName(const testing::TestParamInfo<std::tuple<Mode, DataKind>>& info) {
  static const char* const kModes[] = {"Stored",      "Fixed", "Dynamic", "Best",
                                       "HuffmanOnly", "Rle",   "Mixed"};
  static const char* const kKinds[] = {"Random", "Text", "Runs", "Mixed"};
  return std::string(kModes[static_cast<int>(std::get<0>(info.param))]) + "_" +
         kKinds[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(AllBlockKinds, FlateRoundTrip,
                         testing::Combine(testing::Values(Mode::Stored, Mode::Fixed, Mode::Dynamic,
                                                          Mode::Best, Mode::HuffmanOnly, Mode::Rle,
                                                          Mode::Mixed),
                                          testing::Values(DataKind::Random, DataKind::Text,
                                                          DataKind::Runs, DataKind::Mixed)),
                         ParamName);

TEST(FlateDecode, ReadingTwiceAndAfterCloseGivesTheSameBytes) {
  const std::string data = MakeData(DataKind::Mixed, 150000, 7);
  MemoryFile file(ZlibCompress(data));
  TkvRefPtr<TkvStream> flate = FlateOver(file);
  EXPECT_EQ(TestSupport::ReadAllChars(*flate), data);
  // The second pass uses the buffer path on the same object, so state left over from the
  // single-byte pass would show as a difference.
  EXPECT_EQ(TestSupport::ReadInChunks(*flate, 4096), data);
  // Close let go of the window: reading on without a Reset finds the end of the data.
  EXPECT_EQ(flate->GetChar(), -1);
  EXPECT_EQ(TestSupport::ReadAllChars(*flate), data);
}

TEST(FlateDecode, StopsReadingAnUnlimitedViewAtTheEndOfTheData) {
  // Inline image data: the content stream goes on after the compressed bytes, and its
  // reader looks for "EI" after them.
  const std::string data = MakeData(DataKind::Text, 5000, 3);
  const std::string compressed = ZlibCompress(data);
  int64_t position = 0;
  EXPECT_EQ(ReadThroughView(compressed + "\nEI Q\n", &position), data);
  // At most the unread Adler-32 trailer lies between the data and the reader.
  EXPECT_LE(position, static_cast<int64_t>(compressed.size()));
  // For compressed data of 2000 bytes the position may lie from 1996 to 2000. Anything higher
  // would mean that bytes of the following content stream had been swallowed.
  EXPECT_GE(position, static_cast<int64_t>(compressed.size()) - 4);
}

TEST(FlateDecode, StreamBasics) {
  MemoryFile file(ZlibCompress("abc"));
  TkvRefPtr<TkvStream> flate = FlateOver(file);
  EXPECT_EQ(flate->GetKind(), TkvStreamKind::skFlate);
  // The size is reported as 0 although three bytes follow, so it cannot be used to size a buffer.
  EXPECT_EQ(flate->GetSize(), 0);
  flate->Reset();
  EXPECT_EQ(flate->PeekChar(), 'a');
  // GetRawChar consumes the byte that PeekChar only showed, so the next GetChar gives 'b'.
  EXPECT_EQ(flate->GetRawChar(), 'a');
  EXPECT_EQ(flate->GetChar(), 'b');
  EXPECT_EQ(flate->GetChar(), 'c');
  EXPECT_EQ(flate->PeekChar(), -1);
  EXPECT_EQ(flate->GetChar(), -1);
  // Asking again after the end has to give -1 again.
  EXPECT_EQ(flate->GetChar(), -1);
  flate->Close();
}

TEST(FlateDecode, RaisesWithoutASource) {
  // Construction accepts a null source. The error appears at Reset, while GetChar reports the end
  // of the data without raising.
  TkvFlateDecode decode(nullptr, {});
  EXPECT_THROW(decode.Reset(), ExInvalidStream);
  EXPECT_EQ(decode.GetChar(), -1);
}

// Zlib headers the inflater does not read leave the data empty.
TEST(FlateDecode, UnreadableHeadersGiveNoBytes) {
  // The two zlib header bytes are cut off so that the cases below can put other headers before an
  // intact body.
  const std::string body = ZlibCompress("payload").substr(2);
  z_stream z{};
  deflateInit(&z, 6);
  // The dictionary has to be set before the first deflate call. zlib then marks it in the header
  // and writes its checksum there, and the data cannot be read without it.
  deflateSetDictionary(&z, reinterpret_cast<const Bytef*>("dictionary"), 10);
  std::string withDictionary(256, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>("payload"));
  z.avail_in = 7;
  z.next_out = reinterpret_cast<Bytef*>(withDictionary.data());
  z.avail_out = 256;
  deflate(&z, Z_FINISH);
  withDictionary.resize(z.total_out);
  deflateEnd(&z);

  // A zlib header read as a 16-bit big-endian number must be a multiple of 31. 0x789C is 30876 =
  // 31 * 996, while 0x789D leaves a remainder of 1.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"one byte", "\x78"},
      {"header only", "\x78\x9C"},
      {"check fails", "\x78\x9D" + body},
      {"method 7", "\x77\x9C" + body},
      {"preset dictionary", withDictionary},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_EQ(ReadByGetChar(bytes), "") << name;
    EXPECT_EQ(ReadByBuffer(bytes, 4096), "") << name;
  }
}

TEST(FlateDecode, TruncatedDataGivesEveryByteBeforeTheCut) {
  const std::string data = MakeData(DataKind::Mixed, 60000, 11);
  for (Mode mode : {Mode::Stored, Mode::Fixed, Mode::Dynamic, Mode::Mixed}) {
    const std::string compressed = Compress(mode, data, 5);
    size_t previous = 0;
    // The step grows with the position. Cuts fall on every byte from 0 to 7, where the header and
    // first block begin, then on 9, 11, 13, 15, 18 and ever more widely.
    for (size_t cut = 0; cut <= compressed.size(); cut += 1 + cut / 7) {
      SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " cut " << cut);
      const std::string part = compressed.substr(0, cut);
      const std::string out = ReadByBuffer(part, 4096);
      // Output may end early but may not contain a wrong byte, so it has to be a prefix of the
      // original.
      ASSERT_EQ(out, data.substr(0, out.size()));
      // More input must not give less output. The last length is kept per mode, because each mode
      // has its own compressed data.
      EXPECT_GE(out.size(), previous);
      previous = out.size();
      EXPECT_EQ(ReadByGetChar(part), out);
      EXPECT_EQ(ReadThroughView(part), out);
    }
    // The Adler-32 trailer is not needed.
    EXPECT_EQ(ReadByBuffer(compressed.substr(0, compressed.size() - 4), 4096), data);
    EXPECT_EQ(ReadThroughView(compressed.substr(0, compressed.size() - 4)), data);
  }
}

// Damaged data ends the data early without a fault; every read path sees the same end.
TEST(FlateDecode, CorruptedDataEndsEarlyTheSameWayOnEveryPath) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 300; ++round) {
    // The enums are drawn as plain numbers, so 4 and 7 have to match their numbers of enumerators.
    const auto kind = static_cast<DataKind>(rng() % 4);
    const auto mode = static_cast<Mode>(rng() % 7);
    std::string compressed = Compress(mode, MakeData(kind, 1 + rng() % 40000, rng()), rng());
    for (int flips = 1 + rng() % 4; flips > 0; --flips) {
      // Offsets start at 2 to leave the zlib header whole. A damaged header would give empty
      // output and leave the block decoder untested.
      const size_t at = 2 + rng() % (compressed.size() - 2);
      // Two times out of three a single bit is flipped. Otherwise the byte is replaced by a random
      // one, which may happen to equal the old.
      compressed[at] = static_cast<char>(rng() % 3 ? compressed[at] ^ (1 << rng() % 8) : rng());
    }
    SCOPED_TRACE(testing::Message() << "round " << round);
    // This output is the reference for the other two paths and is checked against a size limit:
    // 1200 compressed bytes, for example, allow 1200 * 8 / 12 * 258 + 65535 = 271935 bytes.
    const std::string out = ReadByBuffer(compressed, 4096);
    // A deflate symbol of 12 bits at least gives at most 258 bytes; stored blocks one per byte.
    EXPECT_LE(out.size(), compressed.size() * 8 / 12 * 258 + 65535);
    EXPECT_EQ(ReadByGetChar(compressed), out);
    EXPECT_EQ(ReadThroughView(compressed), out);
  }
}

// Hand-made deflate data: a fixed block's codes and a dynamic block's header.
void FixedLiteral(BitWriter& w, int symbol) {
  // The fixed code has four ranges of 8, 9, 7 and 8 bits. 'a' (97) becomes 0x91 in 8 bits, 0xF0
  // (240) becomes 0x1F0 in 9, and the end code 256 is 0 in 7. Deflate packs Huffman codes from
  // their top bit and other fields from their lowest, so the two go through Code and Bits.
  if (symbol < 144) return w.Code(0x30 + symbol, 8);
  if (symbol < 256) return w.Code(0x190 + symbol - 144, 9);
  if (symbol < 280) return w.Code(symbol - 256, 7);
  w.Code(0xC0 + symbol - 280, 8);
}

void FixedBlockHeader(BitWriter& w, bool final) {
  w.Bits(final, 1);
  // Block type 1 selects the fixed codes.
  w.Bits(1, 2);
}

void StoredBlock(BitWriter& w, bool final, std::string_view bytes) {
  w.Bits(final, 1);
  w.Bits(0, 2);
  // The length of a stored block starts on a byte boundary. It is followed by its complement as a
  // check, so "ok" has 2 and 0xFFFD. The 16-bit field limits a block to 65535 bytes.
  w.AlignToByte();
  const auto len = static_cast<uint32_t>(bytes.size());
  w.Bits(len, 16);
  w.Bits(~len & 0xFFFF, 16);
  for (char c : bytes) w.Byte(static_cast<uint8_t>(c));
}

TEST(FlateDecode, FixedBlockCodes) {
  BitWriter w;
  FixedBlockHeader(w, true);
  for (char c : std::string("ab")) FixedLiteral(w, c);
  FixedLiteral(w, 258);  // length 4
  w.Code(1, 5);          // distance 2
  // A literal from 144 up, so that the 9-bit codes are used as well. The match before it is longer
  // than its distance and copies bytes it has just written: "ab" grows by "abab".
  FixedLiteral(w, 0xF0);
  FixedLiteral(w, 256);
  EXPECT_EQ(ReadByGetChar(ZlibWrap(w.Bytes())), "ababab\xF0");
}

TEST(FlateDecode, DistanceCodes30And31EndTheData) {
  // The fixed distance code has 32 five-bit patterns, but only 0 to 29 stand for a distance. The
  // match must write nothing, and the 'C' behind it must not appear.
  for (uint32_t code : {30u, 31u}) {
    BitWriter w;
    FixedBlockHeader(w, true);
    FixedLiteral(w, 'A');
    FixedLiteral(w, 'B');
    FixedLiteral(w, 257);
    w.Code(code, 5);
    FixedLiteral(w, 'C');
    FixedLiteral(w, 256);
    EXPECT_EQ(ReadByGetChar(ZlibWrap(w.Bytes())), "AB") << code;
    EXPECT_EQ(ReadThroughView(ZlibWrap(w.Bytes())), "AB") << code;
  }
}

TEST(FlateDecode, LengthCodes286And287CopyLikeCode285) {
  // Both symbols have fixed codes though deflate gives them no length. They act as 285, a copy of
  // 258 bytes without extra bits, so one literal and one match at distance 1 make 259.
  for (int symbol : {286, 287}) {
    BitWriter w;
    FixedBlockHeader(w, true);
    FixedLiteral(w, 'z');
    FixedLiteral(w, symbol);
    w.Code(0, 5);
    FixedLiteral(w, 256);
    EXPECT_EQ(ReadByGetChar(ZlibWrap(w.Bytes())), std::string(259, 'z')) << symbol;
  }
}

TEST(FlateDecode, DistanceBeforeTheFirstByteEndsTheData) {
  BitWriter w;
  FixedBlockHeader(w, true);
  FixedLiteral(w, 'A');
  FixedLiteral(w, 257);
  w.Code(1, 5);  // distance 2, one byte too far back
  FixedLiteral(w, 256);
  const std::string zlib = ZlibWrap(w.Bytes());
  EXPECT_EQ(ReadByGetChar(zlib), "A");
  // The second pass ends at the same place: nothing of the first pass shows through.
  MemoryFile file(zlib);
  TkvRefPtr<TkvStream> flate = FlateOver(file);
  EXPECT_EQ(TestSupport::ReadAllChars(*flate), "A");
  EXPECT_EQ(TestSupport::ReadAllChars(*flate), "A");
}

TEST(FlateDecode, EmptyStoredBlockBeforeAFinalFixedBlock) {
  BitWriter w;
  // The block has length 0 and is not final. A decoder that took "no bytes" for the end of the
  // data would miss the 'x'.
  StoredBlock(w, false, "");
  FixedBlockHeader(w, true);
  FixedLiteral(w, 'x');
  FixedLiteral(w, 256);
  EXPECT_EQ(ReadByGetChar(ZlibWrap(w.Bytes())), "x");
}

TEST(FlateDecode, DamagedBlocksEndTheDataAfterWhatCameBefore) {
  struct Case {
    const char* Name;
    std::function<void(BitWriter&)> Write;
    const char* Expected;
  };
  // Each case writes a damaged block behind a good stored block, so the expected text starts with
  // "ok" and shows that earlier output is kept.
  const std::vector<Case> cases = {
      {"reserved block type", [](BitWriter& w) { w.Bits(7, 3); }, "ok"},
      {"stored block cut short",
       [](BitWriter& w) {
         // The three bits are the final flag 1 and block type 0 in one write. The header then
         // promises 100 bytes and one follows, which must still be delivered.
         w.Bits(1, 3);
         w.AlignToByte();
         w.Bits(100, 16);
         w.Bits(~100u & 0xFFFF, 16);
         w.Byte('x');
       },
       "okx"},
      {"stored block header cut short",
       [](BitWriter& w) {
         w.Bits(1, 3);
         w.AlignToByte();
         // Only the length is written and its complement is missing, so the block gives nothing.
         w.Bits(100, 16);
       },
       "ok"},
      {"end code missing",
       [](BitWriter& w) {
         FixedBlockHeader(w, true);
         FixedLiteral(w, 'y');
       },
       "oky"},
  };
  for (const Case& c : cases) {
    BitWriter w;
    StoredBlock(w, false, "ok");
    c.Write(w);
    // No trailer: the data ends where the writer stopped.
    const std::string zlib = std::string("\x78\x01", 2) + w.Bytes();
    EXPECT_EQ(ReadByGetChar(zlib), c.Expected) << c.Name;
    EXPECT_EQ(ReadThroughView(zlib), c.Expected) << c.Name;
  }
}

// Canonical codes (RFC 1951 3.2.2) for a list of code lengths.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  std::array<uint32_t, 17> count{};
  for (uint8_t len : lengths) ++count[len];
  // Length 0 means that a symbol has no code. Counted in, such symbols would push up the first
  // code of length 1.
  count[0] = 0;
  std::array<uint32_t, 17> next{};
  // The first code of each length follows the last one of the length before, shifted by one bit.
  // Lengths {2, 1, 2} give codes 2, 0 and 3, in binary 10, 0 and 11. Nothing checks whether the
  // lengths fit together, so the tests can also write invalid sets.
  for (int len = 1, code = 0; len <= 16; ++len) {
    code = (code + static_cast<int>(count[len - 1])) << 1;
    next[len] = static_cast<uint32_t>(code);
  }
  std::vector<uint32_t> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); ++s) {
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  }
  return codes;
}

// Deflate sends the lengths of the code-length code in this order and not by symbol number.
constexpr std::array<int, 19> kCodeLenOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

// A dynamic block. Code lengths are written as code-length symbols (with their extra
// bits) of a code that gives 0..12 four bits and 13..18 five bits.
struct DynamicBlock {
  // Needs at least 257 entries, because the header stores the size less 257. The index is the
  // symbol and the value its code length, 0 for none.
  std::vector<uint8_t> Lit;
  std::vector<uint8_t> Dist;
  // (symbol, extra value); empty to write Lit and Dist one length at a time.
  std::vector<std::pair<int, int>> LengthSymbols;
  // Holds one length for each of the 19 code-length symbols, or is empty to use the default code.
  std::vector<uint8_t> CodeLenLengths;

  // Writes the header; returns the literal/length and distance codes.
  std::pair<std::vector<uint32_t>, std::vector<uint32_t>> WriteHeader(BitWriter& w,
                                                                      bool final) const {
    w.Bits(final, 1);
    w.Bits(2, 2);
    w.Bits(static_cast<uint32_t>(Lit.size() - 257), 5);
    w.Bits(static_cast<uint32_t>(Dist.size() - 1), 5);
    // The field holds the count less 4. All 19 lengths are written, zero or not.
    w.Bits(19 - 4, 4);
    std::vector<uint8_t> clLengths = CodeLenLengths;
    if (clLengths.empty()) {
      // Thirteen codes of 4 bits and six of 5 fill the code space exactly: 13/16 + 6/32 = 1.
      clLengths.assign(19, 4);
      std::fill(clLengths.begin() + 13, clLengths.end(), 5);
    }
    for (int symbol : kCodeLenOrder) w.Bits(clLengths[symbol], 3);
    const std::vector<uint32_t> clCodes = CanonicalCodes(clLengths);
    std::vector<std::pair<int, int>> symbols = LengthSymbols;
    if (symbols.empty()) {
      for (uint8_t len : Lit) symbols.emplace_back(len, 0);
      for (uint8_t len : Dist) symbols.emplace_back(len, 0);
    }
    // Symbol 16 carries 2 extra bits, 17 carries 3 and 18 carries 7.
    static constexpr int kExtraBits[] = {2, 3, 7};
    for (const auto& [symbol, extra] : symbols) {
      w.Code(clCodes[symbol], clLengths[symbol]);
      if (symbol >= 16) w.Bits(static_cast<uint32_t>(extra), kExtraBits[symbol - 16]);
    }
    // The codes are computed from Lit and Dist, so any LengthSymbols given have to spell out the
    // same lengths. Otherwise the reader would build other codes than the writer uses.
    return {CanonicalCodes(Lit), CanonicalCodes(Dist)};
  }
};

// Literal/length lengths with the given symbols set.
std::vector<uint8_t> LitLengths(std::initializer_list<std::pair<int, int>> set) {
  // Starting with 257 entries keeps a place for the end code 256 and meets the minimum of the
  // block header.
  std::vector<uint8_t> lengths(257, 0);
  for (const auto& [symbol, len] : set) {
    if (symbol >= static_cast<int>(lengths.size())) lengths.resize(static_cast<size_t>(symbol) + 1);
    lengths[static_cast<size_t>(symbol)] = static_cast<uint8_t>(len);
  }
  return lengths;
}

// A stored block "ok", then the dynamic block with 'A', 'B', a match of length 3 at
// distance 1 and the end code; the decoded data.
std::string DecodeWithDynamicBlock(const DynamicBlock& block) {
  // The leading block is not final. A result of just "ok" therefore means that the dynamic block
  // was refused before its first symbol.
  BitWriter w;
  StoredBlock(w, false, "ok");
  const auto [lit, dist] = block.WriteHeader(w, true);
  auto code = [&](int symbol) { w.Code(lit[symbol], block.Lit[symbol]); };
  code('A');
  code('B');
  // Symbol 257 is a match of length 3 and distance code 0 is distance 1, so the last 'B' is
  // repeated three times and a good block gives "okABBBB".
  code(257);
  w.Code(dist[0], block.Dist[0]);
  code(256);
  const std::string zlib = ZlibWrap(w.Bytes());
  const std::string out = ReadByGetChar(zlib);
  EXPECT_EQ(ReadThroughView(zlib), out);
  return out;
}

TEST(FlateDecode, DynamicBlockCodeSets) {
  // Four codes of 2 bits use the whole code space: 4 * 1/4 = 1.
  const std::vector<uint8_t> complete = LitLengths({{'A', 2}, {'B', 2}, {256, 2}, {257, 2}});
  struct Case {
    const char* Name;
    DynamicBlock Block;
    const char* Expected;
  };
  // The codes of a set have to add up to 1. The bad literal sets give 1/2 + 3/4 = 5/4 and 3/4 +
  // 1/8 = 7/8, the distance sets 3/4 and 3/2, and the code-length sets 19/32 and 19/16. A single
  // distance code of 1 bit fills only half the space and is accepted all the same.
  const std::vector<Case> cases = {
      {"complete codes", {complete, {1, 1}, {}, {}}, "okABBBB"},
      {"a single distance code of length 1", {complete, {1}, {}, {}}, "okABBBB"},
      {"over-subscribed literal codes",
       {LitLengths({{'A', 1}, {'B', 2}, {256, 2}, {257, 2}}), {1}, {}, {}},
       "ok"},
      {"incomplete literal codes",
       {LitLengths({{'A', 2}, {'B', 2}, {256, 2}, {257, 3}}), {1}, {}, {}},
       "ok"},
      {"incomplete distance codes", {complete, {2, 2, 2}, {}, {}}, "ok"},
      {"over-subscribed distance codes", {complete, {1, 1, 1}, {}, {}}, "ok"},
      {"no code for the end of the block",
       {LitLengths({{'A', 2}, {'B', 2}, {255, 2}, {257, 2}}), {1}, {}, {}},
       "ok"},
      {"incomplete code-length code", {complete, {1}, {}, std::vector<uint8_t>(19, 5)}, "ok"},
      {"over-subscribed code-length code", {complete, {1}, {}, std::vector<uint8_t>(19, 4)}, "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeWithDynamicBlock(c.Block), c.Expected) << c.Name;
}

TEST(FlateDecode, DynamicBlockLengthRepeats) {
  const std::vector<uint8_t> complete = LitLengths({{'A', 2}, {'B', 2}, {256, 2}, {257, 2}});
  // Three codes of 2 bits and four of 4 bits add up to 3/4 + 4/16 = 1. 'C', 'D' and 'E' are not
  // used in the data; they give symbol 16 a run of three equal lengths to write.
  const std::vector<uint8_t> fourBits =
      LitLengths({{'A', 2}, {'B', 4}, {'C', 4}, {'D', 4}, {'E', 4}, {256, 2}, {257, 2}});
  // Symbols 0..64 zero, 'A' and 'B' 2, 67..255 zero, 256 and 257 2, distance code 0 1.
  const std::vector<std::pair<int, int>> plain = {{18, 54}, {2, 0}, {2, 0}, {18, 127},
                                                  {18, 40}, {2, 0}, {2, 0}, {1, 0}};
  struct Case {
    const char* Name;
    std::vector<uint8_t> Lit;
    std::vector<std::pair<int, int>> Symbols;
    const char* Expected;
  };
  // The last entry of plain is the length of the only distance code, so one place is left when the
  // replacement is read. Symbols 16 and 17 write at least three lengths and overrun the lists.
  auto withLast = [&](std::pair<int, int> last) {
    std::vector<std::pair<int, int>> symbols = plain;
    symbols.back() = last;
    return symbols;
  };
  // Symbol 18 stands for 11 zeros plus its extra value, 17 for 3 zeros plus it, and 16 for 3
  // repeats plus it. The 65 zeros before 'A' are thus 11 + 54, or (3 + 7) + (11 + 44). A 16 with
  // nothing before it acts as if a zero came first: 6 + (11 + 48) = 65.
  const std::vector<Case> cases = {
      {"18 writes zeros", complete, plain, "okABBBB"},
      {"17 writes zeros",
       complete,
       {{17, 7}, {18, 44}, {2, 0}, {2, 0}, {18, 127}, {18, 40}, {2, 0}, {2, 0}, {1, 0}},
       "okABBBB"},
      {"16 repeats the previous length",
       fourBits,
       {{18, 54}, {2, 0}, {4, 0}, {16, 0}, {18, 127}, {18, 37}, {2, 0}, {2, 0}, {1, 0}},
       "okABBBB"},
      {"16 before any length repeats zeros",
       complete,
       {{16, 3}, {18, 48}, {2, 0}, {2, 0}, {18, 127}, {18, 40}, {2, 0}, {2, 0}, {1, 0}},
       "okABBBB"},
      {"16 past the end of the lists", complete, withLast({16, 0}), "ok"},
      {"17 past the end of the lists", complete, withLast({17, 0}), "ok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeWithDynamicBlock({c.Lit, {1}, c.Symbols, {}}), c.Expected) << c.Name;
  }
}

TEST(FlateDecode, MoreThan30DistanceCodesEndTheData) {
  // The five-bit count could announce up to 32 distance codes. With 31 the block is refused
  // although the extra length is 0, and with 30 the same data decodes.
  std::vector<uint8_t> dist(31, 0);
  dist[0] = 1;
  EXPECT_EQ(
      DecodeWithDynamicBlock({LitLengths({{'A', 2}, {'B', 2}, {256, 2}, {257, 2}}), dist, {}, {}}),
      "ok");
  dist.pop_back();
  EXPECT_EQ(
      DecodeWithDynamicBlock({LitLengths({{'A', 2}, {'B', 2}, {256, 2}, {257, 2}}), dist, {}, {}}),
      "okABBBB");
}

// The encoder writes complete zlib streams that zlib and the inflater read back.
TEST(FlateEncode, EncodeWritesCompressedBytesToTheSource) {
  for (size_t size : {0, 1, 1000, 300000}) {
    const std::string text = MakeData(DataKind::Mixed, size, 12);
    TkvMemoryDataStream written;
    auto sink = TkvRefPtr<TkvStream>::Adopt(new TkvMemoryStream(&written, 0, 0, false));
    auto flate = TkvRefPtr<TkvStream>::Adopt(new TkvFlateStream(sink, {}));
    // WriteString returns the number of compressed bytes written, not the length of the text. The
    // empty text must also give a complete zlib stream.
    const int produced = flate->WriteString(text);
    const std::string compressed(written.Bytes().begin(), written.Bytes().end());
    EXPECT_EQ(produced, static_cast<int>(compressed.size()));
    EXPECT_EQ(ZlibInflate(compressed), text) << size;
    EXPECT_EQ(ReadByBuffer(compressed, 4096), text) << size;
  }
}

TEST(FlateEncode, EncodeToCompressesTheWholeSourceIntoTheTarget) {
  const std::string text = MakeData(DataKind::Text, 200000, 13);
  TkvMemoryDataStream plain(text);
  // The source is moved away from its beginning first. The full text can come out only if EncodeTo
  // goes back to the start by itself.
  plain.Seek(5000, TkvSeekOrigin::soBeginning);
  TkvMemoryDataStream written;
  auto source = TkvRefPtr<TkvStream>::Adopt(
      new TkvMemoryStream(&plain, 0, static_cast<int64_t>(text.size()), true));
  auto target = TkvRefPtr<TkvStream>::Adopt(new TkvMemoryStream(&written, 0, 0, false));
  auto flate = TkvRefPtr<TkvStream>::Adopt(new TkvFlateStream(source, {}));
  const int size = flate->EncodeTo(target.Get(), 10);
  EXPECT_EQ(size, static_cast<int>(written.Size()));
  const std::string compressed(written.Bytes().begin(), written.Bytes().end());
  EXPECT_EQ(ReadByGetChar(compressed), text);
  // Without a data stream to write into, nothing is written.
  auto view = TkvRefPtr<TkvStream>::Adopt(new TkvEmbededStream(target, true, 0));
  // The view is a stream over the same target but not itself backed by a data stream, so EncodeTo
  // reports 0 bytes.
  EXPECT_EQ(flate->EncodeTo(view.Get(), 0), 0);
}

// Every zlib stream of the corpus decodes as zlib decodes it. Streams are found by
// trying zlib after each "stream" keyword.
TEST(FlateDecode, CorpusStreamsDecodeAsZlibDecodesThem) {
  const std::string dir = TestSupport::CorpusDir();
  if (dir.empty()) GTEST_SKIP() << "corpus absent";
  int streams = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".pdf") continue;
    const std::string pdf = TestSupport::ReadFile(entry.path().string());
    // The search goes on behind each match. It also finds the end of "endstream", where zlib
    // normally rejects what follows and the place is skipped.
    for (size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 6)) {
      size_t start = at + 6;
      // The data begins after a line feed, with or without a carriage return before it. Other text
      // after the word means that it does not open a stream.
      if (pdf.compare(start, 1, "\r") == 0) ++start;
      if (pdf.compare(start, 1, "\n") != 0) continue;
      std::string expected;
      size_t used = 0;
      try {
        expected = ZlibInflate(std::string_view(pdf).substr(start + 1), &used);
      } catch (const std::runtime_error&) {
        // Streams that zlib cannot inflate, such as those with another filter, give no reference
        // to compare with.
        continue;
      }
      // With the bytes that follow the data in the file: the inflater must stop at the
      // data's end.
      const std::string_view compressed = std::string_view(pdf).substr(start + 1, used + 64);
      // The slice holds the bytes zlib used and up to 64 more, fewer at the end of the file.
      EXPECT_EQ(ReadByBuffer(compressed, 65536), expected)
          << entry.path().filename() << " at " << start;
      EXPECT_EQ(ReadByGetChar(compressed), expected) << entry.path().filename() << " at " << start;
      ++streams;
    }
  }
  // Guards against a run that passes because the search found next to nothing to compare.
  EXPECT_GT(streams, 100);
}

}  // namespace
