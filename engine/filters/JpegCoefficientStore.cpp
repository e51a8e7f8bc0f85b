#include "filters/JpegCoefficientStore.h"

void TkvJpegCoefficientStore::Setup(const TkvJpegFrame& frame) {
  Clear();
  for (int c = 0; c < frame.FNumComps; ++c) {
    FPlanes[c].BlocksWide = frame.FComps[c].GridBlocksWide;
    FPlanes[c].Rows.resize(frame.FComps[c].GridBlocksHigh);
  }
}

void TkvJpegCoefficientStore::Clear() {
  for (TkvPlane& plane : FPlanes) plane = TkvPlane();
}

int16_t* TkvJpegCoefficientStore::Block(int c, int bx, int by) {
  TkvPlane& plane = FPlanes[c];
  std::unique_ptr<int16_t[]>& row = plane.Rows[by];
  if (!row) row = std::make_unique<int16_t[]>(static_cast<size_t>(plane.BlocksWide) * 64);
  return row.get() + static_cast<size_t>(bx) * 64;
}

const int16_t* TkvJpegCoefficientStore::FindBlock(int c, int bx, int by) const {
  const std::unique_ptr<int16_t[]>& row = FPlanes[c].Rows[by];
  return row ? row.get() + static_cast<size_t>(bx) * 64 : nullptr;
}
