#pragma once

#include <cstdint>

// YCbCr to RGB conversion of one row, in 16.16 fixed point: R = Y + 1.402 (Cr - 128),
// G = Y - 0.71414 (Cr - 128) - 0.34414 (Cb - 128), B = Y + 1.772 (Cb - 128), clipped.
// The chroma rows hold one sample per pixel, or with chromaShift 1 one per two pixels.
namespace JpegYCbCrKernel {

// Converts the first pixels of the row with the processor's vector unit, where it has
// one; returns how many it converted (a multiple of the vector width, possibly 0).
int ConvertVector(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int chromaShift,
                  int width, uint8_t* out);

}  // namespace JpegYCbCrKernel
