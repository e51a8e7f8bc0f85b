#pragma once

#include <cstdint>
#include <vector>

// The pixels of a converted image, laid out the way the drawing layer takes them without a
// copy: rows top to bottom, each Stride bytes long (a multiple of 4).
//   fmGray8   one byte per pixel, 0 black ... 255 white;
//   fmRGB24   three bytes per pixel: red, green, blue;
//   fmARGB32  one uint32_t per pixel in native byte order, 0xAARRGGBB, not premultiplied.
struct TkvImagePixels {
  enum class TFormat { fmGray8, fmRGB24, fmARGB32 };

  TFormat Format = TFormat::fmGray8;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  std::vector<uint8_t> Bytes;

  static int BytesPerPixel(TFormat format) {
    return format == TFormat::fmGray8 ? 1 : format == TFormat::fmRGB24 ? 3 : 4;
  }
  uint8_t* Row(int y) {
    return Bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride);
  }
  const uint8_t* Row(int y) const {
    return Bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride);
  }
};
