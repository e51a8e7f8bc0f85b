#pragma once

#include <cstdint>
#include <vector>

#include "base/EarlyMappedAllocator.h"

// The pixels of a converted image, laid out the way the drawing layer takes them without a
// copy: rows top to bottom, each Stride bytes long (a multiple of 4).
//   fmGray8   one byte per pixel, 0 black ... 255 white;
//   fmRGB32   one uint32_t per pixel in native byte order, 0xFFRRGGBB;
//   fmARGB32  one uint32_t per pixel in native byte order, 0xAARRGGBB, not premultiplied.
// Bytes are early-mapped memory (TkvEarlyMappedMemory): an image of a page-sized scan takes
// tens of megabytes, which would otherwise be mapped a fault at a time.
struct TkvImagePixels {
  enum class TFormat { fmGray8, fmRGB32, fmARGB32 };
  using TBytes = std::vector<uint8_t, TkvEarlyMappedAllocator<uint8_t>>;

  TFormat Format = TFormat::fmGray8;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  TBytes Bytes;

  static int BytesPerPixel(TFormat format) { return format == TFormat::fmGray8 ? 1 : 4; }
  uint8_t* Row(int y) {
    return Bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride);
  }
  const uint8_t* Row(int y) const {
    return Bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride);
  }
};
