// The DCT decoder's arithmetic kernels: the inverse DCT against the exact transform, and
// the vector variants against the portable ones and the conversion formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "filters/JpegIDCT.h"
#include "filters/JpegYCbCrKernel.h"

namespace {

enum class TBlockKind { Sparse, Dense256, DenseFull, Flat };

// Blocks of dequantised coefficients: sparse low-frequency ones like real images give,
// dense ones within +-256 (the range of the IEEE 1180 accuracy test), dense ones over the
// whole allowed range, and flat ones.
std::vector<std::vector<int16_t>> TestBlocks(TBlockKind kind) {
  std::mt19937 random(1180);
  std::vector<std::vector<int16_t>> blocks;
  for (int i = 0; i < 2000; ++i) {
    std::vector<int16_t> block(64, 0);
    for (int k = 0; k < 64; ++k) {
      int u = k % 8, v = k / 8;
      int range = kind == TBlockKind::Sparse      ? (u + v < 5 ? 600 >> (u + v) : 0)
                  : kind == TBlockKind::Dense256  ? 256
                  : kind == TBlockKind::DenseFull ? TkvJpegIDCT::kMaxCoefficient
                                                  : 0;
      block[k] = static_cast<int16_t>(std::uniform_int_distribution<int>(-range, range)(random));
    }
    if (kind == TBlockKind::Flat) block[0] = static_cast<int16_t>(i * 2 - 2000);
    blocks.push_back(block);
  }
  return blocks;
}

double ExactSample(const std::vector<int16_t>& block, int x, int y) {
  double sum = 0;
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      double cu = u ? 1 : M_SQRT1_2, cv = v ? 1 : M_SQRT1_2;
      sum += cu * cv * block[v * 8 + u] * std::cos((2 * x + 1) * u * M_PI / 16) *
             std::cos((2 * y + 1) * v * M_PI / 16);
    }
  }
  return std::clamp(sum / 4 + 128, 0.0, 255.0);
}

TEST(DCTKernelTest, IDCTIsWithinOneOfTheExactTransform) {
  for (TBlockKind kind : {TBlockKind::Sparse, TBlockKind::Dense256, TBlockKind::Flat}) {
    for (const std::vector<int16_t>& block : TestBlocks(kind)) {
      uint8_t out[64];
      TkvJpegIDCT::TransformPortable(block.data(), out, 8);
      for (int i = 0; i < 64; ++i) {
        ASSERT_NEAR(out[i], ExactSample(block, i % 8, i / 8), 1.0) << "sample " << i;
      }
    }
  }
}

TEST(DCTKernelTest, VectorIDCTEqualsPortable) {
  for (TBlockKind kind :
       {TBlockKind::Sparse, TBlockKind::Dense256, TBlockKind::DenseFull, TBlockKind::Flat}) {
    for (const std::vector<int16_t>& block : TestBlocks(kind)) {
      uint8_t portable[8 * 12], dispatched[8 * 12];
      // A stride wider than the block: the bytes between rows stay untouched.
      std::fill(std::begin(portable), std::end(portable), 0xA5);
      std::fill(std::begin(dispatched), std::end(dispatched), 0xA5);
      TkvJpegIDCT::TransformPortable(block.data(), portable, 12);
      TkvJpegIDCT::Transform(block.data(), dispatched, 12);
      ASSERT_TRUE(std::equal(std::begin(portable), std::end(portable), std::begin(dispatched)));
    }
  }
}

uint8_t Clip(int v) {
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

TEST(DCTKernelTest, VectorYCbCrFollowsTheFormula) {
  // Every (Cb, Cr) pair, with luma cycling through all values.
  constexpr int kWidth = 256 * 256;
  std::vector<uint8_t> y(kWidth), cb(kWidth), cr(kWidth);
  for (int i = 0; i < kWidth; ++i) {
    y[i] = static_cast<uint8_t>(i * 7);
    cb[i] = static_cast<uint8_t>(i >> 8);
    cr[i] = static_cast<uint8_t>(i);
  }
  for (int shift : {0, 1}) {
    SCOPED_TRACE(shift);
    std::vector<uint8_t> out(3 * kWidth);
    int done =
        JpegYCbCrKernel::ConvertVector(y.data(), cb.data(), cr.data(), shift, kWidth, out.data());
    if (done == 0) GTEST_SKIP() << "no vector unit";
    EXPECT_GE(done, kWidth - 15);
    for (int x = 0; x < done; ++x) {
      int luma = y[x], dcb = cb[x >> shift] - 128, dcr = cr[x >> shift] - 128;
      ASSERT_EQ(out[3 * x], Clip((luma * 65536 + 91881 * dcr + 32768) >> 16)) << x;
      ASSERT_EQ(out[3 * x + 1], Clip(luma - ((46802 * dcr + 22553 * dcb + 32767) >> 16))) << x;
      ASSERT_EQ(out[3 * x + 2], Clip(luma + ((116130 * dcb + 32768) >> 16))) << x;
    }
  }
}

}  // namespace
