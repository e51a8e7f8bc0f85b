#pragma once

#include <array>

// The parameters of the scan being decoded.
struct TkvJpegScan {
  int Count = 0;
  // Frame component index of each component in the scan.
  std::array<int, 4> Comps{};
  // Spectral selection start and end.
  int Ss = 0;
  int Se = 63;
  // Successive approximation high and low bit positions.
  int Ah = 0;
  int Al = 0;
};
