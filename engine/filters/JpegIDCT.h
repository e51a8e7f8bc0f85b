#pragma once

#include <cstdint>

// The inverse DCT of one 8 x 8 block: the factorisation of Loeffler, Ligtenberg and
// Moschytz in integer arithmetic on 13-bit fixed-point constants, columns first with two
// fraction bits kept for the rows, and the results level-shifted by 128 and clipped to
// 0..255. Rounding at these points matches the accurate integer transform of the IJG
// reference decoder, which other readers use, to the sample.
class TkvJpegIDCT {
 public:
  // Dequantised coefficients may not exceed this magnitude, which keeps the column pass
  // within 32 bits. Valid 8-bit data stays below it.
  static constexpr int kMaxCoefficient = 2047;

  // Transforms coef (natural order, each within +-kMaxCoefficient) into 8 rows of 8
  // samples at out, rows stride bytes apart.
  static void Transform(const int16_t* coef, uint8_t* out, int stride);
};
