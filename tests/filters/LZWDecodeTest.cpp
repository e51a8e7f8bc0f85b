#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "FlateDecodeTestSupport.h"
#include "TestSupport.h"
#include "filters/LZWDecode.h"
#include "filters/LZWStream.h"
#include "filters/PDFilterManager.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"
#include "streams/StreamExceptions.h"

using namespace FlateTest;
using TestSupport::MemoryFile;

namespace {

// Writes codes most significant bit first.
class CodeWriter {
 public:
  void Put(uint32_t code, int width) {
    FAcc = FAcc << width | code;
    FBits += width;
    while (FBits >= 8) {
      FBytes += static_cast<char>(FAcc >> (FBits - 8));
      FBits -= 8;
    }
    FAcc &= (uint64_t{1} << FBits) - 1;
  }
  std::string Bytes() const {
    return FBits ? FBytes + static_cast<char>(FAcc << (8 - FBits)) : FBytes;
  }

 private:
  std::string FBytes;
  uint64_t FAcc = 0;
  int FBits = 0;
};

// The code width a reader uses once the writer's table holds entries up to next - 1:
// the reader adds each entry one code later than the writer, and reads the first two
// codes after a clear at 9 bits.
int Width(int next, int earlyChange) {
  if (next <= 259) return 9;
  const int reach = next - 1 + earlyChange;
  return reach >= 2048 ? 12 : reach >= 1024 ? 11 : reach >= 512 ? 10 : 9;
}

// LZW-encodes data. A full table (4096 codes) is cleared with the clear code, or, with
// clearWhenFull false, kept as it stands while the codes go on.
std::string LzwEncode(std::string_view data, int earlyChange, bool clearWhenFull = true) {
  CodeWriter out;
  std::unordered_map<std::string, int> table;
  int next = 258;
  auto clear = [&] {
    table.clear();
    for (int i = 0; i < 256; ++i) table[std::string(1, static_cast<char>(i))] = i;
    next = 258;
  };
  out.Put(256, 9);
  clear();
  std::string w;
  for (char c : data) {
    if (table.count(w + c)) {
      w += c;
      continue;
    }
    out.Put(static_cast<uint32_t>(table[w]), Width(next, earlyChange));
    if (next < 4096) table[w + c] = next++;
    if (next == 4096 && clearWhenFull) {
      out.Put(256, Width(next, earlyChange));
      clear();
    }
    w = std::string(1, c);
  }
  if (!w.empty()) {
    out.Put(static_cast<uint32_t>(table[w]), Width(next, earlyChange));
    if (next < 4096) ++next;
  }
  out.Put(257, Width(next, earlyChange));
  return out.Bytes();
}

// The data of hand-written 9-bit codes.
std::string NineBitCodes(std::initializer_list<uint32_t> codes) {
  CodeWriter out;
  for (uint32_t code : codes) out.Put(code, 9);
  return out.Bytes();
}

TkvRefPtr<TkvStream> LzwOver(MemoryFile& file, int earlyChange = 1,
                             const TkvPredictorParams& params = {}) {
  return TkvRefPtr<TkvStream>::Adopt(new TkvLZWStream(file.Stream(), params, earlyChange));
}

std::string Decode(std::string_view encoded, int earlyChange = 1) {
  MemoryFile file(encoded);
  return TestSupport::ReadAllChars(*LzwOver(file, earlyChange));
}

TEST(LZWDecode, CodesByHand) {
  EXPECT_EQ(Decode(NineBitCodes({256, 65, 66, 257})), "AB");
  // 258 is "AB", 259 "BA"; 260 is being defined ("ABA"), 261 is beyond the table.
  EXPECT_EQ(Decode(NineBitCodes({256, 65, 66, 258, 260, 257})), "ABABABA");
  EXPECT_EQ(Decode(NineBitCodes({256, 65, 66, 258, 261, 257})), "ABAB");
  // A clear in the middle starts a new table, where 258 is "CC" and no longer "AB"; no
  // clear at the start is needed.
  EXPECT_EQ(Decode(NineBitCodes({65, 66, 256, 67, 258, 257})), "ABCCC");
  // The end of the source ends the data like the end code.
  EXPECT_EQ(Decode(NineBitCodes({256, 88, 89})), "XY");
}

TEST(LZWDecode, CodesTheTableCannotExplainEndTheData) {
  // A code beyond the table.
  EXPECT_EQ(Decode(NineBitCodes({256, 65, 300, 66, 257})), "A");
  // The code being defined, straight after a clear: there is no string to repeat.
  EXPECT_EQ(Decode(NineBitCodes({256, 258, 65, 257})), "");
  EXPECT_EQ(Decode(NineBitCodes({256, 65, 256, 258, 257})), "A");
}

TEST(LZWDecode, RoundTripsWithBothEarlyChanges) {
  for (int earlyChange : {0, 1}) {
    for (DataKind kind : {DataKind::Random, DataKind::Text, DataKind::Runs, DataKind::Mixed}) {
      for (size_t size : {0, 1, 2, 600, 5000, 100000}) {
        SCOPED_TRACE(testing::Message() << "EarlyChange " << earlyChange << " kind "
                                        << static_cast<int>(kind) << " size " << size);
        const std::string data = MakeData(kind, size, static_cast<uint32_t>(size));
        const std::string encoded = LzwEncode(data, earlyChange);
        MemoryFile file(encoded);
        TkvRefPtr<TkvStream> lzw = LzwOver(file, earlyChange);
        EXPECT_EQ(TestSupport::ReadAllChars(*lzw), data);
        EXPECT_EQ(TestSupport::ReadInChunks(*lzw, 777), data);
      }
    }
  }
}

TEST(LZWDecode, EarlyChangeZeroWidensOneCodeLater) {
  // After a clear, the codes are 9 bits wide until the next code plus EarlyChange
  // reaches 512: for 254 codes with EarlyChange 1, for 255 with EarlyChange 0.
  auto codes = [](int nineBitCodes) {
    CodeWriter out;
    out.Put(256, 9);
    for (int i = 0; i < nineBitCodes; ++i) out.Put('x', 9);
    out.Put('y', 10);
    out.Put(257, 10);
    return out.Bytes();
  };
  EXPECT_EQ(Decode(codes(254), 1), std::string(254, 'x') + "y");
  EXPECT_EQ(Decode(codes(255), 0), std::string(255, 'x') + "y");
  EXPECT_NE(Decode(codes(254), 0), std::string(254, 'x') + "y");
  EXPECT_NE(Decode(codes(255), 1), std::string(255, 'x') + "y");
}

TEST(LZWDecode, FullTableWithoutAClearCode) {
  // Random data fills the 4096 codes many times over; the writer never clears.
  for (int earlyChange : {0, 1}) {
    const std::string data = MakeData(DataKind::Random, 60000, 8);
    const std::string encoded = LzwEncode(data, earlyChange, false);
    EXPECT_EQ(Decode(encoded, earlyChange), data);
    EXPECT_EQ(Decode(LzwEncode(data, earlyChange, true), earlyChange), data);
  }
  // Text repeats strings longer than any the full table holds.
  const std::string text = MakeData(DataKind::Runs, 50000, 9);
  EXPECT_EQ(Decode(LzwEncode(text, 1, false)), text);
}

TEST(LZWDecode, DamagedDataEndsEarly) {
  const std::string data = MakeData(DataKind::Mixed, 50000, 4);
  const std::string encoded = LzwEncode(data, 1);
  for (size_t cut = 0; cut < encoded.size(); cut += 1 + cut / 5) {
    const std::string out = Decode(encoded.substr(0, cut));
    ASSERT_EQ(out, data.substr(0, out.size())) << cut;
  }
  std::mt19937 rng(6);
  for (int round = 0; round < 200; ++round) {
    std::string damaged = encoded.substr(0, 1 + rng() % encoded.size());
    for (int flips = 1 + rng() % 4; flips > 0; --flips) {
      damaged[rng() % damaged.size()] = static_cast<char>(rng());
    }
    MemoryFile file(damaged);
    TkvRefPtr<TkvStream> lzw = LzwOver(file);
    const std::string out = TestSupport::ReadAllChars(*lzw);
    // Each code of 9 bits at least gives at most 4096 bytes.
    EXPECT_LE(out.size(), damaged.size() * 8 / 9 * 4096);
    EXPECT_EQ(TestSupport::ReadInChunks(*lzw, 4096), out);
  }
}

TEST(LZWDecode, ExtremeEarlyChangeValues) {
  const std::string codes = NineBitCodes({256, 65, 66, 67, 257});
  EXPECT_EQ(Decode(codes, INT_MIN), "ABC");
  // Any entry makes the codes 12 bits wide: the rest no longer reads as 9-bit codes.
  EXPECT_NE(Decode(codes, INT_MAX), "ABC");
  const std::string data = MakeData(DataKind::Text, 20000, 2);
  EXPECT_EQ(Decode(LzwEncode(data, 1000), 1000), data);
}

TEST(LZWDecode, StreamBasics) {
  MemoryFile file(NineBitCodes({256, 65, 66, 257}));
  TkvRefPtr<TkvStream> lzw = LzwOver(file);
  EXPECT_EQ(lzw->GetKind(), TkvStreamKind::skLZW);
  EXPECT_EQ(lzw->GetSize(), 0);
  lzw->Reset();
  EXPECT_EQ(lzw->PeekChar(), 'A');
  EXPECT_EQ(lzw->GetRawChar(), 'A');
  EXPECT_EQ(lzw->GetChar(), 'B');
  EXPECT_EQ(lzw->PeekChar(), -1);
  EXPECT_EQ(lzw->GetChar(), -1);
  lzw->Close();
  EXPECT_EQ(TestSupport::ReadAllChars(*lzw), "AB");

  TkvLZWDecode decode(nullptr, {}, 1);
  EXPECT_THROW(decode.Reset(), ExInvalidStream);
}

TEST(LZWDecode, AppliesThePredictor) {
  const std::string raw("\x02\x01\x01\x01\x01\x02\x01\x01\x01\x01", 10);
  MemoryFile file(LzwEncode(raw, 1));
  TkvRefPtr<TkvStream> lzw = LzwOver(file, 1, {12, 4, 1, 8});
  EXPECT_EQ(TestSupport::ReadAllChars(*lzw), "\x01\x01\x01\x01\x02\x02\x02\x02");
  EXPECT_EQ(TestSupport::ReadInChunks(*lzw, 3), "\x01\x01\x01\x01\x02\x02\x02\x02");
  lzw->Reset();
  EXPECT_EQ(lzw->GetRawChar(), 2);
  lzw->Close();
  // Unusable parameters drop the predictor.
  EXPECT_FALSE(TkvLZWDecode(nullptr, {12, 0, 1, 8}, 1).HasPredictor());
  EXPECT_TRUE(TkvLZWDecode(nullptr, {12, 4, 1, 8}, 1).HasPredictor());
}

TEST(LZWDecode, ChainParameters) {
  const std::string data = MakeData(DataKind::Text, 30000, 17);
  for (int earlyChange : {0, 1}) {
    auto dict = std::make_unique<TkvPDDictionary>(nullptr);
    dict->Add("F", std::make_unique<TkvPDName>("LZW"));
    auto parms = std::make_unique<TkvPDDictionary>(nullptr);
    if (earlyChange == 0) parms->Add("EarlyChange", std::make_unique<TkvPDInteger>(0));
    dict->Add("DP", std::move(parms));
    MemoryFile file(LzwEncode(data, earlyChange));
    std::unique_ptr<TkvPDStream> stream =
        TkvPDFilterManager::CreateDecodedStream(std::move(dict), file.Stream());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->DataStream()->GetKind(), TkvStreamKind::skLZW);
    EXPECT_EQ(stream->ReadAll(), data) << earlyChange;
  }
}

}  // namespace
