#pragma once

#include <cstdint>

// The inverse DCT of one 8 x 8 block: the factorisation of Loeffler, Ligtenberg and
// Moschytz in integer arithmetic on 13-bit fixed-point constants, columns first with two
// fraction bits kept for the rows, and the results level-shifted by 128 and clipped to
// 0..255. Rounding at these points matches the accurate integer transform of the IJG
// reference decoder, which other readers use, to the sample.
class TkvJpegIDCT {
 public:
  // Dequantised coefficients may not exceed this magnitude; with the column results
  // limited to +-kMaxColumnValue every product and sum stays within 32 bits. Valid 8-bit
  // data stays far below both.
  static constexpr int kMaxCoefficient = 2047;
  static constexpr int kMaxColumnValue = 16383;

  // Transforms coef (natural order, each within +-kMaxCoefficient) into 8 rows of 8
  // samples at out, rows stride bytes apart. Uses the processor's vector unit where it
  // has one; every variant gives the same samples.
  static void Transform(const int16_t* coef, uint8_t* out, int stride);
  // The same transform one value at a time.
  static void TransformPortable(const int16_t* coef, uint8_t* out, int stride);
};
