#pragma once

#include <cstdint>
#include <vector>

// Pixels of a converted image, rows top to bottom.
struct TkvImagePixels {
  enum class TFormat { fmGray8, fmRGB24, fmARGB32 };
  TFormat Format = TFormat::fmRGB24;
  int Width = 0, Height = 0;
  int Stride = 0;
  std::vector<uint8_t> Bytes;
};
