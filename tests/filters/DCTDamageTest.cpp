// The DCT decoder on damaged and hostile JPEG data: it ends the data early and never
// reads or allocates out of bounds (run these under the sanitizers too).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DCTJpegFixtures.h"
#include "TestSupport.h"

using DCTJpegFixtures::DecodeOurs;
using DCTJpegFixtures::FindSegment;
using DCTJpegFixtures::Load;
using DCTJpegFixtures::TDecoded;
using DCTJpegFixtures::TSegment;

namespace {

size_t RowBytes(const TDecoded& decoded) {
  return static_cast<size_t>(decoded.Width) * decoded.Comps;
}

bool IsPrefix(const std::vector<uint8_t>& part, const std::vector<uint8_t>& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Whatever a damaged file yields is whole rows of the image its header declares.
void ExpectWholeRows(const TDecoded& decoded) {
  if (decoded.Width == 0) {
    EXPECT_TRUE(decoded.Samples.empty());
    return;
  }
  EXPECT_EQ(decoded.Samples.size() % RowBytes(decoded), 0u);
  EXPECT_LE(decoded.Samples.size() / RowBytes(decoded), static_cast<size_t>(decoded.Height));
}

// ---------------------------------------------------------------------------------------
// Truncation at every position.

struct TTruncationCase {
  const char* Name;
  // Rows per MCU row; 0 for images read whole at Reset, whose rows may come from fewer
  // scans than the complete file has.
  int McuHeight;
};

class DCTTruncationTest : public testing::TestWithParam<TTruncationCase> {};

TEST_P(DCTTruncationTest, YieldsTheRowsDecodedSoFar) {
  std::string jpeg = Load(GetParam().Name);
  TDecoded full = DecodeOurs(jpeg);
  ASSERT_EQ(full.Samples.size(), RowBytes(full) * full.Height);
  size_t mcuRowBytes = RowBytes(full) * GetParam().McuHeight;
  size_t previous = 0;
  for (size_t cut = 0; cut <= jpeg.size(); ++cut) {
    SCOPED_TRACE(cut);
    TDecoded decoded = DecodeOurs(jpeg.substr(0, cut));
    ExpectWholeRows(decoded);
    if (GetParam().McuHeight == 0) continue;
    // Sequential: exactly the undamaged MCU rows, and more of them the more data there is.
    ASSERT_TRUE(IsPrefix(decoded.Samples, full.Samples));
    if (decoded.Samples.size() != full.Samples.size()) {
      EXPECT_EQ(decoded.Samples.size() % mcuRowBytes, 0u);
    }
    EXPECT_GE(decoded.Samples.size(), previous);
    previous = decoded.Samples.size();
  }
  // Without its EOI marker the image is still complete.
  EXPECT_EQ(DecodeOurs(jpeg.substr(0, jpeg.size() - 2)).Samples, full.Samples);
}

const TTruncationCase kTruncationCases[] = {
    {"gray_33x17.jpg", 8},
    {"baseline_420_64x48.jpg", 16},
    {"baseline_mixed_33x17.jpg", 16},
    {"restart_420_64x48.jpg", 16},
    {"ycck_420_64x48.jpg", 16},
    {"progressive_420_64x48.jpg", 0},
    {"progressive_restart_422_64x48.jpg", 0},
    {"noninterleaved_420_33x17.jpg", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, DCTTruncationTest, testing::ValuesIn(kTruncationCases),
                         [](const auto& info) {
                           return TestSupport::CaseName(info.index, info.param.Name);
                         });

// ---------------------------------------------------------------------------------------
// Every byte damaged in turn.

class DCTFlippedByteTest : public testing::TestWithParam<const char*> {};

TEST_P(DCTFlippedByteTest, EndsEarlyWithoutFault) {
  std::string jpeg = Load(GetParam());
  for (size_t at = 0; at < jpeg.size(); ++at) {
    for (int mask : {0xFF, 0x01, 0x10}) {
      SCOPED_TRACE(testing::Message() << "byte " << at << " mask " << mask);
      std::string damaged = jpeg;
      damaged[at] = static_cast<char>(damaged[at] ^ mask);
      ExpectWholeRows(DecodeOurs(damaged));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DCTFlippedByteTest,
                         testing::Values("baseline_420_33x17.jpg", "restart_444_33x17.jpg",
                                         "progressive_420_33x17.jpg",
                                         "progressive_restart_422_64x48.jpg",
                                         "noninterleaved_420_33x17.jpg", "ycck_33x17.jpg"),
                         [](const auto& info) {
                           const std::string file = info.param;
                           return file.substr(0, file.find('.'));
                         });

// ---------------------------------------------------------------------------------------
// Headers that must not decode.

// Offsets inside a frame header segment (from its 0xFF) and a scan header segment.
constexpr size_t kFramePrecision = 4;
constexpr size_t kFrameHeight = 5;
constexpr size_t kFrameWidth = 7;
constexpr size_t kFrameComps = 9;
constexpr size_t kFrameFirstSampling = 11;
constexpr size_t kFrameFirstQuant = 12;
constexpr size_t kScanFirstComp = 5;
constexpr size_t kScanFirstTables = 6;

std::string Patched(std::string jpeg, int marker, size_t offset, std::initializer_list<int> bytes) {
  std::optional<TSegment> segment = FindSegment(jpeg, marker);
  if (!segment) return {};
  for (int b : bytes) jpeg[segment->Start + offset++] = static_cast<char>(b);
  return jpeg;
}

struct THeaderCase {
  const char* What;
  std::string Jpeg;
};

std::vector<THeaderCase> BadHeaders() {
  std::string gray = Load("gray_33x17.jpg");
  std::string colour = Load("baseline_420_33x17.jpg");
  std::string progressive = Load("progressive_420_33x17.jpg");
  return {
      {"empty", ""},
      {"SOI only", "\xFF\xD8"},
      {"EOI before a scan", "\xFF\xD8\xFF\xD9"},
      {"no marker at all", "plain text, not a JPEG"},
      {"no Huffman tables", DCTJpegFixtures::WithoutSegments(colour, 0xC4)},
      {"no quantisation tables", DCTJpegFixtures::WithoutSegments(colour, 0xDB)},
      {"no frame header", DCTJpegFixtures::WithoutSegments(colour, 0xC0)},
      {"progressive without Huffman tables", DCTJpegFixtures::WithoutSegments(progressive, 0xC4)},
      {"scan selects undefined tables", Patched(gray, 0xDA, kScanFirstTables, {0x11})},
      {"scan selects table 4", Patched(gray, 0xDA, kScanFirstTables, {0x44})},
      {"scan names an unknown component", Patched(gray, 0xDA, kScanFirstComp, {0x77})},
      {"scan of five components", Patched(gray, 0xDA, 4, {5})},
      {"12-bit precision", Patched(gray, 0xC0, kFramePrecision, {12})},
      {"height 0 (defined by a DNL marker)", Patched(gray, 0xC0, kFrameHeight, {0, 0})},
      {"width 0", Patched(gray, 0xC0, kFrameWidth, {0, 0})},
      {"five components", Patched(gray, 0xC0, kFrameComps, {5})},
      {"no components", Patched(gray, 0xC0, kFrameComps, {0})},
      {"sampling factor 0", Patched(colour, 0xC0, kFrameFirstSampling, {0x20})},
      {"sampling factor 5", Patched(colour, 0xC0, kFrameFirstSampling, {0x51})},
      {"quantisation table 4", Patched(gray, 0xC0, kFrameFirstQuant, {4})},
      {"65535 x 65535 x 3 samples", Patched(colour, 0xC0, kFrameHeight, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"over-full Huffman code lengths", Patched(gray, 0xC4, 5, {3})},
      {"Huffman table index 4", Patched(gray, 0xC4, 4, {0x04})},
      {"quantisation precision 2", Patched(gray, 0xDB, 4, {0x20})},
      {"restart interval segment of length 6",
       std::string("\xFF\xD8\xFF\xDD\x00\x06\x00\x01\x00\x00", 10) + gray.substr(2)},
      {"arithmetic-coding conditioning marker",
       std::string("\xFF\xD8\xFF\xCC\x00\x04\x00\x00", 8) + gray.substr(2)},
  };
}

TEST(DCTBadHeaderTest, YieldNoBytes) {
  for (const THeaderCase& bad : BadHeaders()) {
    SCOPED_TRACE(bad.What);
    ASSERT_TRUE(bad.What == std::string("empty") || !bad.Jpeg.empty());
    TDecoded decoded = DecodeOurs(bad.Jpeg);
    EXPECT_TRUE(decoded.Samples.empty());
  }
}

// ---------------------------------------------------------------------------------------
// Large declared sizes over little data: decoding stops where the data does.

TEST(DCTHostileSizeTest, LargeDeclaredImageEndsWithTheData) {
  for (const char* name : {"gray_33x17.jpg", "progressive_gray_17x33.jpg",
                           "progressive_420_64x48.jpg", "noninterleaved_420_33x17.jpg"}) {
    SCOPED_TRACE(name);
    std::string jpeg = Load(name);
    std::optional<TSegment> frame = FindSegment(jpeg, 0xC0);
    if (!frame) frame = FindSegment(jpeg, 0xC2);
    ASSERT_TRUE(frame);
    // 12000 x 12000: within the size limit for three components, far beyond the data.
    for (size_t i = 0; i < 4; ++i) jpeg[frame->Start + kFrameHeight + i] = "\x2E\xE0\x2E\xE0"[i];
    TDecoded decoded = DecodeOurs(jpeg);
    EXPECT_EQ(decoded.Width, 12000);
    EXPECT_EQ(decoded.Height, 12000);
    ExpectWholeRows(decoded);
    EXPECT_LT(decoded.Samples.size(), RowBytes(decoded) * 64);
  }
}

// ---------------------------------------------------------------------------------------
// Markers where entropy-coded data should be.

TEST(DCTStrayMarkerTest, EndsTheDataAtTheMcuRow) {
  std::string jpeg = Load("baseline_420_64x48.jpg");
  TDecoded full = DecodeOurs(jpeg);
  std::optional<TSegment> scan = FindSegment(jpeg, 0xDA);
  ASSERT_TRUE(scan);
  size_t header = scan->Start + 2 +
                  ((static_cast<uint8_t>(jpeg[scan->Start + 2]) << 8) |
                   static_cast<uint8_t>(jpeg[scan->Start + 3]));
  size_t middle = header + (scan->End - header) / 2;
  const std::string inserts[] = {
      std::string("\xFF\xFE\x00\x04zz", 6),  // a comment
      std::string("\xFF\xD0", 2),            // a restart marker with no restart interval
      std::string("\xFF\xD9", 2),            // end of image
      std::string("\xFF\xC4\x00\x02", 4),    // an empty table definition
  };
  for (const std::string& insert : inserts) {
    std::string damaged = jpeg.substr(0, middle) + insert + jpeg.substr(middle);
    TDecoded decoded = DecodeOurs(damaged);
    ExpectWholeRows(decoded);
    EXPECT_TRUE(IsPrefix(decoded.Samples, full.Samples));
    EXPECT_LT(decoded.Samples.size(), full.Samples.size());
    EXPECT_EQ(decoded.Samples.size() % (RowBytes(full) * 16), 0u);
  }
}

TEST(DCTStrayMarkerTest, RestartIntervalWithoutMarkersEndsAtTheFirstRestart) {
  // An interval of 4 MCUs (one MCU row of the 64 x 48 image) over data without markers:
  // the first row decodes, the second finds no marker.
  std::string jpeg = Load("baseline_420_64x48.jpg");
  std::string dri("\xFF\xDD\x00\x04\x00\x04", 6);
  TDecoded decoded = DecodeOurs(jpeg.substr(0, 2) + dri + jpeg.substr(2));
  TDecoded full = DecodeOurs(jpeg);
  EXPECT_EQ(decoded.Samples.size(), RowBytes(full) * 16);
  EXPECT_TRUE(IsPrefix(decoded.Samples, full.Samples));
}

}  // namespace
