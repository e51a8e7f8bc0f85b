#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "filters/JpegFrame.h"

// The coefficients of a whole frame, per component, for progressive and non-interleaved
// images. A row of blocks is allocated when a scan first writes into it: a scan pays
// for every block with at least one bit of data, so memory grows with the data read,
// not with the size the header declares.
class TkvJpegCoefficientStore {
 public:
  void Setup(const TkvJpegFrame& frame);
  void Clear();
  // The 64 coefficients of component c's block (bx, by), allocated (zeroed) on first use.
  int16_t* Block(int c, int bx, int by);
  // The block, or nullptr when nothing was ever written into its row.
  const int16_t* FindBlock(int c, int bx, int by) const;

 private:
  struct TkvPlane {
    int BlocksWide = 0;
    std::vector<std::unique_ptr<int16_t[]>> Rows;
  };
  std::array<TkvPlane, 4> FPlanes;
};
