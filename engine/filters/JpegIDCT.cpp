#include "filters/JpegIDCT.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ORVEX_JPEG_IDCT_AVX2 1
#endif

namespace {

constexpr int kConstBits = 13;
constexpr int32_t kOne = 1 << kConstBits;
// Fraction bits the column pass keeps for the row pass.
constexpr int kPass1Bits = 2;
constexpr int kPass1Shift = kConstBits - kPass1Bits;
constexpr int32_t kPass1Round = 1 << (kPass1Shift - 1);
// The 1-D transform computes sqrt(8) times the orthonormal one, so the two passes
// together scale by 8 on top of the constants and the kept fraction bits.
constexpr int kPass2Shift = kConstBits + kPass1Bits + 3;
// Rounding and the level shift by 128, added before the final shift.
constexpr int32_t kPass2Bias = (1 << (kPass2Shift - 1)) + (128 << kPass2Shift);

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

// One 1-D inverse transform of f[0..7] into out[0..7], scaled by 2^kConstBits. T is a
// 32-bit integer or a vector of them (one transform per lane).
template <typename T>
[[gnu::always_inline]] inline void Transform1D(const T* f, T* out) {
  // Even part: the F0/F4 butterfly and the rotation of F2 and F6 by 6pi/16 with three
  // multiplications.
  T rot = (f[2] + f[6]) * kR2C6;
  T rot2 = rot - f[6] * kR2C2pC6;  // sqrt2 (c6 F2 - c2 F6)
  T rot3 = rot + f[2] * kR2C2mC6;  // sqrt2 (c2 F2 + c6 F6)
  T sum04 = (f[0] + f[4]) * kOne;
  T diff04 = (f[0] - f[4]) * kOne;
  T e0 = sum04 + rot3, e3 = sum04 - rot3;
  T e1 = diff04 + rot2, e2 = diff04 - rot2;

  // Odd part: each output is sqrt2 times a cosine combination of F1, F3, F5, F7, formed
  // from pairwise sums that the four outputs share.
  T common = (f[7] + f[3] + f[5] + f[1]) * kR2C3;
  T m37 = common - (f[7] + f[3]) * kSum37;
  T m15 = common - (f[5] + f[1]) * kSum15;
  T m17 = (f[7] + f[1]) * -kSum17;
  T m35 = (f[5] + f[3]) * -kSum35;
  T o3 = f[7] * kOdd7 + m17 + m37;
  T o2 = f[5] * kOdd5 + m35 + m15;
  T o1 = f[3] * kOdd3 + m35 + m37;
  T o0 = f[1] * kOdd1 + m17 + m15;

  out[0] = e0 + o0;
  out[7] = e0 - o0;
  out[1] = e1 + o1;
  out[6] = e1 - o1;
  out[2] = e2 + o2;
  out[5] = e2 - o2;
  out[3] = e3 + o3;
  out[4] = e3 - o3;
}

inline int32_t ColumnValue(int32_t v) {
  return std::clamp((v + kPass1Round) >> kPass1Shift, -TkvJpegIDCT::kMaxColumnValue,
                    TkvJpegIDCT::kMaxColumnValue);
}

inline uint8_t FinalSample(int32_t v) {
  return static_cast<uint8_t>(std::clamp((v + kPass2Bias) >> kPass2Shift, 0, 255));
}

#ifdef ORVEX_JPEG_IDCT_AVX2

// Eight 32-bit lanes; GCC and Clang give such vectors the arithmetic operators.
typedef int32_t TVec8 __attribute__((vector_size(32)));

[[gnu::target("avx2")]] inline void Transpose(__m256i r[8]) {
  __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
  __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
  __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
  __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
  __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
  __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
  __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
  __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
  r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
  r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
  r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
  r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
  r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
  r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
  r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
  r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

// All eight columns at once, one per lane; then the rows the same way after a transpose.
[[gnu::target("avx2")]] void TransformAVX2(const int16_t* coef, uint8_t* out, int stride) {
  TVec8 in[8], res[8];
  for (int v = 0; v < 8; ++v) {
    __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 8 * v));
    in[v] = reinterpret_cast<TVec8>(_mm256_cvtepi16_epi32(row));
  }
  Transform1D(in, res);
  const __m256i round1 = _mm256_set1_epi32(kPass1Round);
  const __m256i low = _mm256_set1_epi32(-TkvJpegIDCT::kMaxColumnValue);
  const __m256i high = _mm256_set1_epi32(TkvJpegIDCT::kMaxColumnValue);
  __m256i work[8];
  for (int y = 0; y < 8; ++y) {
    __m256i v =
        _mm256_srai_epi32(_mm256_add_epi32(reinterpret_cast<__m256i>(res[y]), round1), kPass1Shift);
    work[y] = _mm256_min_epi32(_mm256_max_epi32(v, low), high);
  }
  Transpose(work);
  for (int u = 0; u < 8; ++u) in[u] = reinterpret_cast<TVec8>(work[u]);
  Transform1D(in, res);
  const __m256i bias = _mm256_set1_epi32(kPass2Bias);
  for (int x = 0; x < 8; ++x) {
    work[x] =
        _mm256_srai_epi32(_mm256_add_epi32(reinterpret_cast<__m256i>(res[x]), bias), kPass2Shift);
  }
  Transpose(work);
  for (int y = 0; y < 8; y += 2) {
    // Saturating packs clip to 0..255 as the portable transform does.
    __m256i words = _mm256_packs_epi32(work[y], work[y + 1]);
    __m128i bytes =
        _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    // bytes: row y in 0..3 and 8..11, row y + 1 in 4..7 and 12..15.
    __m128i rows = _mm_shuffle_epi32(bytes, _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + y * stride), rows);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (y + 1) * stride),
                     _mm_unpackhi_epi64(rows, rows));
  }
}

using TTransform = void (*)(const int16_t*, uint8_t*, int);

TTransform ChooseTransform() {
  return __builtin_cpu_supports("avx2") ? TransformAVX2 : TkvJpegIDCT::TransformPortable;
}

#endif

}  // namespace

void TkvJpegIDCT::TransformPortable(const int16_t* coef, uint8_t* out, int stride) {
  int32_t work[64];
  int32_t f[8], res[8];
  for (int x = 0; x < 8; ++x) {
    const int16_t* in = coef + x;
    if ((in[8] | in[16] | in[24] | in[32] | in[40] | in[48] | in[56]) == 0) {
      // Only the DC term: the column is flat.
      int32_t dc = ColumnValue(in[0] * kOne);
      for (int y = 0; y < 8; ++y) work[y * 8 + x] = dc;
      continue;
    }
    for (int v = 0; v < 8; ++v) f[v] = in[8 * v];
    Transform1D(f, res);
    for (int y = 0; y < 8; ++y) work[y * 8 + x] = ColumnValue(res[y]);
  }
  for (int y = 0; y < 8; ++y, out += stride) {
    const int32_t* in = work + y * 8;
    if ((in[1] | in[2] | in[3] | in[4] | in[5] | in[6] | in[7]) == 0) {
      std::memset(out, FinalSample(in[0] * kOne), 8);
      continue;
    }
    Transform1D(in, res);
    for (int x = 0; x < 8; ++x) out[x] = FinalSample(res[x]);
  }
}

void TkvJpegIDCT::Transform(const int16_t* coef, uint8_t* out, int stride) {
#ifdef ORVEX_JPEG_IDCT_AVX2
  static const TTransform transform = ChooseTransform();
  transform(coef, out, stride);
#else
  TransformPortable(coef, out, stride);
#endif
}
