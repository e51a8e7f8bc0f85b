#include "filters/JpegFrame.h"

namespace {

int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}

}  // namespace

void TkvJpegFrame::Layout() {
  // A single component is coded block by block whatever sampling it declares.
  if (FNumComps == 1) FComps[0].H = FComps[0].V = 1;
  FMaxH = FMaxV = 1;
  for (int c = 0; c < FNumComps; ++c) {
    if (FComps[c].H > FMaxH) FMaxH = FComps[c].H;
    if (FComps[c].V > FMaxV) FMaxV = FComps[c].V;
  }
  FMcuWidth = 8 * FMaxH;
  FMcuHeight = 8 * FMaxV;
  FMcusX = CeilDiv(FWidth, FMcuWidth);
  FMcusY = CeilDiv(FHeight, FMcuHeight);
  for (int c = 0; c < FNumComps; ++c) {
    TkvJpegComponent& comp = FComps[c];
    comp.BlocksWide = CeilDiv(CeilDiv(FWidth * comp.H, FMaxH), 8);
    comp.BlocksHigh = CeilDiv(CeilDiv(FHeight * comp.V, FMaxV), 8);
    comp.GridBlocksWide = FMcusX * comp.H;
    comp.GridBlocksHigh = FMcusY * comp.V;
  }
}

int TkvJpegFrame::ComponentIndex(int id) const {
  for (int c = 0; c < FNumComps; ++c) {
    if (FComps[c].Id == id) return c;
  }
  return -1;
}
