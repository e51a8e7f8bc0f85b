#include "filters/JpegIDCT.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kConstBits = 13;
// Fraction bits the column pass keeps for the row pass.
constexpr int kPass1Bits = 2;
constexpr int kPass1Shift = kConstBits - kPass1Bits;
// The 1-D transform computes sqrt(8) times the orthonormal one, so the two passes
// together scale by 8 on top of the constants and the kept fraction bits.
constexpr int kPass2Shift = kConstBits + kPass1Bits + 3;
// Rounding and the level shift by 128, added before the final shift.
constexpr int64_t kPass2Bias = (int64_t{1} << (kPass2Shift - 1)) + (int64_t{128} << kPass2Shift);

// Multipliers of the factorisation times 2^13, with ck = cos(k pi / 16).
constexpr int32_t kR2C6 = 4433;      // sqrt2 c6
constexpr int32_t kR2C2mC6 = 6270;   // sqrt2 (c2 - c6)
constexpr int32_t kR2C2pC6 = 15137;  // sqrt2 (c2 + c6)
constexpr int32_t kR2C3 = 9633;      // sqrt2 c3
constexpr int32_t kOdd7 = 2446;      // sqrt2 (-c1 + c3 + c5 - c7)
constexpr int32_t kOdd5 = 16819;     // sqrt2 (c1 + c3 - c5 + c7)
constexpr int32_t kOdd3 = 25172;     // sqrt2 (c1 + c3 + c5 - c7)
constexpr int32_t kOdd1 = 12299;     // sqrt2 (c1 + c3 - c5 - c7)
constexpr int32_t kSum17 = 7373;     // sqrt2 (c3 - c7)
constexpr int32_t kSum35 = 20995;    // sqrt2 (c1 + c3)
constexpr int32_t kSum37 = 16069;    // sqrt2 (c3 + c5)
constexpr int32_t kSum15 = 3196;     // sqrt2 (c3 - c5)

// One 1-D inverse transform of in[0], in[step], ..., in[7 * step] into out[0..7], scaled
// by 2^kConstBits. T is wide enough for the inputs' range.
template <typename T, typename In>
inline void Transform1D(const In* in, int step, T out[8]) {
  T f0 = in[0], f1 = in[step], f2 = in[2 * step], f3 = in[3 * step];
  T f4 = in[4 * step], f5 = in[5 * step], f6 = in[6 * step], f7 = in[7 * step];

  // Even part: the F0/F4 butterfly and the rotation of F2 and F6 by 6pi/16 with three
  // multiplications.
  T rot = (f2 + f6) * kR2C6;
  T rot2 = rot - f6 * kR2C2pC6;  // sqrt2 (c6 F2 - c2 F6)
  T rot3 = rot + f2 * kR2C2mC6;  // sqrt2 (c2 F2 + c6 F6)
  T sum04 = (f0 + f4) * (T{1} << kConstBits);
  T diff04 = (f0 - f4) * (T{1} << kConstBits);
  T e0 = sum04 + rot3, e3 = sum04 - rot3;
  T e1 = diff04 + rot2, e2 = diff04 - rot2;

  // Odd part: each output is sqrt2 times a cosine combination of F1, F3, F5, F7, formed
  // from pairwise sums that the four outputs share.
  T common = (f7 + f3 + f5 + f1) * kR2C3;
  T m37 = common - (f7 + f3) * kSum37;
  T m15 = common - (f5 + f1) * kSum15;
  T m17 = -(f7 + f1) * kSum17;
  T m35 = -(f5 + f3) * kSum35;
  T o3 = f7 * kOdd7 + m17 + m37;
  T o2 = f5 * kOdd5 + m35 + m15;
  T o1 = f3 * kOdd3 + m35 + m37;
  T o0 = f1 * kOdd1 + m17 + m15;

  out[0] = e0 + o0;
  out[7] = e0 - o0;
  out[1] = e1 + o1;
  out[6] = e1 - o1;
  out[2] = e2 + o2;
  out[5] = e2 - o2;
  out[3] = e3 + o3;
  out[4] = e3 - o3;
}

inline uint8_t FinalSample(int64_t v) {
  return static_cast<uint8_t>(std::clamp<int64_t>((v + kPass2Bias) >> kPass2Shift, 0, 255));
}

}  // namespace

void TkvJpegIDCT::Transform(const int16_t* coef, uint8_t* out, int stride) {
  // Columns: inputs within +-2047 keep every product and sum within 32 bits.
  int32_t work[64];
  int32_t column[8];
  for (int x = 0; x < 8; ++x) {
    const int16_t* in = coef + x;
    if ((in[8] | in[16] | in[24] | in[32] | in[40] | in[48] | in[56]) == 0) {
      // Only the DC term: the column is flat.
      int32_t dc = in[0] * (1 << kPass1Bits);
      for (int y = 0; y < 8; ++y) work[y * 8 + x] = dc;
      continue;
    }
    Transform1D(in, 8, column);
    for (int y = 0; y < 8; ++y) {
      work[y * 8 + x] = (column[y] + (1 << (kPass1Shift - 1))) >> kPass1Shift;
    }
  }
  // Rows: the column results are up to four times larger, so the products take 64 bits.
  int64_t row[8];
  for (int y = 0; y < 8; ++y, out += stride) {
    const int32_t* in = work + y * 8;
    if ((in[1] | in[2] | in[3] | in[4] | in[5] | in[6] | in[7]) == 0) {
      std::memset(out, FinalSample(int64_t{in[0]} << kConstBits), 8);
      continue;
    }
    Transform1D(in, 1, row);
    for (int x = 0; x < 8; ++x) out[x] = FinalSample(row[x]);
  }
}
