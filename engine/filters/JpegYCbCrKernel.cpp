#include "filters/JpegYCbCrKernel.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

namespace {

// The products with 91881, 116130 and 46802 do not fit 16-bit multipliers; they are
// split as d * 2^16 + d * 26345, d * 2^17 - d * 14942 and d * 2^16 - d * 18734, whose
// first terms leave the fraction alone. (P + 2^15) >> 16 is the high half of P plus bit
// 15 of its low half.
[[gnu::target("avx2")]] inline __m256i RoundedHigh(__m256i d, __m256i factor) {
  return _mm256_add_epi16(_mm256_mulhi_epi16(d, factor),
                          _mm256_srli_epi16(_mm256_mullo_epi16(d, factor), 15));
}

// A 16-byte vector of the chroma samples of 16 pixels.
[[gnu::target("avx2")]] inline __m128i LoadChroma(const uint8_t* row, int x, int shift) {
  if (shift == 0) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
  __m128i half = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + (x >> 1)));
  return _mm_unpacklo_epi8(half, half);
}

// Byte j of 48 interleaved output bytes comes from channel j % 3, pixel j / 3.
[[gnu::target("avx2")]] inline __m128i InterleaveMask(int part, int channel) {
  alignas(16) int8_t mask[16];
  for (int i = 0; i < 16; ++i) {
    int j = 16 * part + i;
    mask[i] = static_cast<int8_t>(j % 3 == channel ? j / 3 : -128);
  }
  return _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
}

[[gnu::target("avx2")]] int ConvertAVX2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr,
                                        int chromaShift, int width, uint8_t* out) {
  const __m256i center = _mm256_set1_epi16(128);
  const __m256i crR = _mm256_set1_epi16(26345);
  const __m256i cbB = _mm256_set1_epi16(-14942);
  // G's offset: Cr - ((-18734 Cr' + 22553 Cb' + 32767) >> 16) after the split above.
  const __m256i greenPair = _mm256_set1_epi32((22553 << 16) | (-18734 & 0xFFFF));
  const __m256i greenRound = _mm256_set1_epi32(32767);
  __m128i masks[3][3];
  for (int part = 0; part < 3; ++part) {
    for (int channel = 0; channel < 3; ++channel)
      masks[part][channel] = InterleaveMask(part, channel);
  }
  int x = 0;
  for (; x + 16 <= width; x += 16, out += 48) {
    __m256i luma = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x)));
    __m256i dcb = _mm256_sub_epi16(_mm256_cvtepu8_epi16(LoadChroma(cb, x, chromaShift)), center);
    __m256i dcr = _mm256_sub_epi16(_mm256_cvtepu8_epi16(LoadChroma(cr, x, chromaShift)), center);

    __m256i red = _mm256_add_epi16(luma, _mm256_add_epi16(dcr, RoundedHigh(dcr, crR)));
    __m256i blue =
        _mm256_add_epi16(luma, _mm256_add_epi16(_mm256_add_epi16(dcb, dcb), RoundedHigh(dcb, cbB)));
    __m256i lowPairs = _mm256_madd_epi16(_mm256_unpacklo_epi16(dcr, dcb), greenPair);
    __m256i highPairs = _mm256_madd_epi16(_mm256_unpackhi_epi16(dcr, dcb), greenPair);
    __m256i greenOffset =
        _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lowPairs, greenRound), 16),
                           _mm256_srai_epi32(_mm256_add_epi32(highPairs, greenRound), 16));
    __m256i green = _mm256_sub_epi16(luma, _mm256_add_epi16(dcr, greenOffset));

    // Saturation clips to 0..255; the packs leave each 128-bit half in pixel order.
    __m256i rg = _mm256_packus_epi16(red, green);
    __m256i bb = _mm256_packus_epi16(blue, blue);
    rg = _mm256_permute4x64_epi64(rg, _MM_SHUFFLE(3, 1, 2, 0));
    bb = _mm256_permute4x64_epi64(bb, _MM_SHUFFLE(3, 1, 2, 0));
    __m128i r8 = _mm256_castsi256_si128(rg);
    __m128i g8 = _mm256_extracti128_si256(rg, 1);
    __m128i b8 = _mm256_castsi256_si128(bb);
    for (int part = 0; part < 3; ++part) {
      __m128i bytes = _mm_or_si128(
          _mm_or_si128(_mm_shuffle_epi8(r8, masks[part][0]), _mm_shuffle_epi8(g8, masks[part][1])),
          _mm_shuffle_epi8(b8, masks[part][2]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * part), bytes);
    }
  }
  return x;
}

}  // namespace

int JpegYCbCrKernel::ConvertVector(const uint8_t* y, const uint8_t* cb, const uint8_t* cr,
                                   int chromaShift, int width, uint8_t* out) {
  static const bool hasAVX2 = __builtin_cpu_supports("avx2");
  return hasAVX2 ? ConvertAVX2(y, cb, cr, chromaShift, width, out) : 0;
}

#else

int JpegYCbCrKernel::ConvertVector(const uint8_t*, const uint8_t*, const uint8_t*, int, int,
                                   uint8_t*) {
  return 0;
}

#endif
