#pragma once

#include <array>
#include <cstdint>

// One colour component of a JPEG frame, with the state its scans carry.
struct TkvJpegComponent {
  int Id = 0;
  // Horizontal and vertical sampling factors, 1..4.
  int H = 1;
  int V = 1;
  int QuantIndex = 0;
  // Huffman table indexes of the current scan.
  int DCTable = 0;
  int ACTable = 0;
  int PrevDC = 0;
  int EobRun = 0;
  // Blocks that hold the component's own samples: what a scan of this component alone codes.
  int BlocksWide = 0;
  int BlocksHigh = 0;
  // Blocks of whole MCUs: what interleaved scans code and the output reconstructs.
  int GridBlocksWide = 0;
  int GridBlocksHigh = 0;
  // The quantisation table (natural order) as it stood when the component's first scan
  // began; a table redefined between scans of a progressive image applies to later
  // components only.
  std::array<uint16_t, 64> Quant{};
  bool QuantLatched = false;
  // A progressive DC first scan has covered this component, so later scans may refine it.
  bool DCStarted = false;
};
