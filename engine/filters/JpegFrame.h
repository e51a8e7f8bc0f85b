#pragma once

#include <array>

#include "filters/JpegComponent.h"

// The frame header of a JPEG image and the MCU geometry derived from it.
struct TkvJpegFrame {
  bool FProgressive = false;
  int FWidth = 0;
  int FHeight = 0;
  int FNumComps = 0;
  std::array<TkvJpegComponent, 4> FComps{};
  int FMaxH = 1;
  int FMaxV = 1;
  // MCU size in pixels and the number of MCUs across and down.
  int FMcuWidth = 8;
  int FMcuHeight = 8;
  int FMcusX = 0;
  int FMcusY = 0;

  // Derives the MCU geometry and each component's block counts from the header values.
  void Layout();
  // Frame index of the component with the given identifier, -1 when there is none.
  int ComponentIndex(int id) const;
};
