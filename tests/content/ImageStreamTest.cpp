// The sample unpacker: every depth, rows on byte boundaries, 16-bit high bytes and rows
// the data holds only in part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/RefPtr.h"
#include "content/PDImageStream.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

struct TUnpackCase {
  int Bits;
  int Components;
  int Width;
  std::vector<int> Data;
  // Per row: the samples ReadRow hands out (as many as it reports).
  std::vector<std::vector<int>> Rows;
};

class ImageStreamTest : public testing::TestWithParam<TUnpackCase> {};

TEST_P(ImageStreamTest, RowsComeOutOneBytePerSample) {
  const TUnpackCase& c = GetParam();
  std::vector<uint8_t> bytes(c.Data.begin(), c.Data.end());
  auto data = TkvRefPtr<TkvStream>::Adopt(
      new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(std::move(bytes))));
  data->Reset();
  TkvPDImageStream rows(data.Get(), c.Bits, c.Components, c.Width);
  ASSERT_EQ(rows.RowSamples(), c.Width * c.Components);
  std::vector<uint8_t> samples(rows.RowSamples());
  for (size_t r = 0; r < c.Rows.size(); ++r) {
    int got = rows.ReadRow(samples.data());
    ASSERT_EQ(got, static_cast<int>(c.Rows[r].size())) << "row " << r;
    EXPECT_EQ(std::vector<int>(samples.begin(), samples.begin() + got), c.Rows[r]) << "row " << r;
  }
  EXPECT_EQ(rows.ReadRow(samples.data()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, ImageStreamTest,
    testing::Values(
        // Width 10 at one bit: two bytes a row, the last six bits unused.
        TUnpackCase{1,
                    1,
                    10,
                    {0b10000000, 0b01111111, 0xFF, 0xC0},
                    {{1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}},
        // Two pixels of three 2-bit components: twelve bits, two bytes a row.
        TUnpackCase{
            2, 3, 2, {0b11100100, 0b01100000, 0b00011011}, {{3, 2, 1, 0, 1, 2}, {0, 1, 2, 3}}},
        // Width 3 at four bits: two bytes a row; the second row ends inside its first byte.
        TUnpackCase{4, 1, 3, {0x12, 0x3F, 0xAB}, {{1, 2, 3}, {10, 11}}},
        TUnpackCase{8, 2, 2, {1, 2, 3, 4, 5, 6, 7}, {{1, 2, 3, 4}, {5, 6, 7}}},
        // A sample whose low byte is missing is not handed out.
        TUnpackCase{16, 1, 2, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}, {{0x12, 0x56}, {0x9A}}}),
    [](const auto& info) {
      return TestSupport::CaseName(info.index, std::to_string(info.param.Bits) + " bits " +
                                                   std::to_string(info.param.Components) +
                                                   " components");
    });

TEST(ImageStreamTest, SixteenBitSamplesHandOutEightBits) {
  TkvPDImageStream rows(nullptr, 16, 1, 1);
  EXPECT_EQ(rows.SampleBits(), 8);
  EXPECT_EQ(TkvPDImageStream(nullptr, 4, 1, 1).SampleBits(), 4);
}

}  // namespace
