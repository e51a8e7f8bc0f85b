#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "content/PDColorSpace.h"

class TkvPDImageColorMap;

// Turns rows of samples into gray or RGB bytes through a colour map, choosing the cheapest
// way once per image:
//  - 8-bit samples of a plain gray or RGB space without Decode array are the output as they
//    stand;
//  - other RGB samples of a plain RGB space (a Decode array, fewer bits) look each channel
//    up in a table of its own;
//  - a pixel of one sample (gray, Indexed, Separation ...) looks its colour up in a palette
//    made for every sample value;
//  - other pixels go through the colour space, with a small memo of recent colours since
//    images repeat colours a lot.
class TkvPDImageRowMapper {
 public:
  // gray: one byte per pixel, else red, green, blue. map and space must outlive the mapper;
  // space is the image's (nullptr for gray from the first component).
  TkvPDImageRowMapper(const TkvPDImageColorMap& map, const TkvPDColorSpace* space, bool gray);

  // Maps pixels pixels of samples (map.ComponentCount() each) into out.
  void Map(const uint8_t* samples, int pixels, uint8_t* out);

  // True when every colour of the space lies on the gray axis.
  static bool IsGrayOnly(const TkvPDColorSpace* space);

 private:
  enum class TMode : uint8_t { mmCopy, mmChannels, mmPalette, mmPerPixel };
  static constexpr int kMemoBits = 12;
  struct TMemoEntry {
    uint64_t Key = 0;
    bool Used = false;
    std::array<uint8_t, 3> Color{};
  };

  void MapPerPixel(const uint8_t* samples, int pixels, uint8_t* out);
  void Convert(const uint8_t* samples, uint8_t* out) const;

  const TkvPDImageColorMap& FMap;
  bool FGray;
  int FComponents;
  int FOutBytes;
  // Samples index the palette through this mask (2^bits - 1), so none reads past its end.
  int FMaxValue;
  TMode FMode = TMode::mmPerPixel;
  // Per sample value: the colour (mmPalette), or per channel its byte (mmChannels).
  std::vector<uint8_t> FPalette;
  std::vector<TMemoEntry> FMemo;
};
