#pragma once

#include <string>

// How `orvex render` draws and names each page.
struct RenderSettings {
  double Dpi = 150;
  int Rotation = 0;  // 0, 90, 180 or 270, clockwise
  // Recorded first and the recording replayed, as the reader and the printer draw, instead of
  // painted straight: the same pixels, for checking that the two roads agree.
  bool Recorded = false;
  std::string Pattern;   // the output file name, its first %d standing for the page number
  bool Timings = false;  // each page's time (rendering and writing) reported as it is done
};

// The file name for page: the pattern's first %d replaced by the number.
std::string PageFileName(const std::string& pattern, int page);
