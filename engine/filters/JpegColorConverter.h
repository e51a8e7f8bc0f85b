#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "filters/JpegFrame.h"

// Turns one row of each component, at the component's own resolution, into one row of
// interleaved output samples: components sampled below the frame's maximum are
// replicated over the ratio, and the colour transform (YCbCr to RGB, or YCCK to CMYK)
// is applied when asked for.
class TkvJpegColorConverter {
 public:
  void Setup(const TkvJpegFrame& frame, bool transform);
  // True when output rows are the first component's rows as they stand.
  bool PassesThrough() const;
  // rows[c] is component c's row; out receives width x component-count samples.
  void ConvertRow(const std::array<const uint8_t*, 4>& rows, uint8_t* out);

 private:
  // Component c's row at full resolution: the row itself, or its replicated copy.
  const uint8_t* FullRow(int c, const uint8_t* row);
  void ConvertYCbCr(const std::array<const uint8_t*, 4>& rows, uint8_t* out);
  void YCCKToCMYK(const std::array<const uint8_t*, 4>& full, uint8_t* out) const;
  void Interleave(const std::array<const uint8_t*, 4>& full, uint8_t* out) const;

  int FWidth = 0;
  int FNumComps = 0;
  bool FTransform = false;
  std::array<int, 4> FH{};
  int FMaxH = 1;
  std::array<std::vector<uint8_t>, 4> FExpanded;
  // Per Cr or Cb value: the red and blue offsets, and the two terms of the green offset
  // (16.16 fixed point, rounding included in the Cb term).
  std::array<int32_t, 256> FCrR{};
  std::array<int32_t, 256> FCbB{};
  std::array<int32_t, 256> FCrG{};
  std::array<int32_t, 256> FCbG{};
};
