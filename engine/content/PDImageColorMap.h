#pragma once

#include <cstdint>
#include <vector>

#include "content/PDColorSpace.h"

class TkvPDArray;

// Maps image samples to colour. Per component of the space that converts, one lookup table
// of fixed-point values indexed by the raw sample (0 ... 2^bits - 1), built once from the
// Decode ranges:
//  - Indexed: the sample is an index into the palette; the tables hold the base space's
//    components of each entry;
//  - Separation: the sample is a tint; the tables hold the tint transform's outputs, the
//    alternate space's components;
//  - otherwise each component's sample selects from its own table, low + sample × span.
// A Decode array whose size does not fit the space leaves every table at 0.
class TkvPDImageColorMap {
 public:
  using TColor = TkvPDColorSpace::TColor;
  using TRGB = TkvPDColorSpace::TRGB;

  // bits is 1 ... 8; space (nullptr: gray from the first component) and decode may be
  // nullptr. The space must outlive the map.
  TkvPDImageColorMap(int bits, const TkvPDColorSpace* space, const TkvPDArray* decode);

  int MaxValue() const { return FMaxValue; }
  // False when a Decode array did not fit the space.
  bool IsValid() const { return FValid; }
  // Samples per pixel: 1 for Indexed, Separation and images without a space; else the
  // space's component count (0 for Pattern, which has no image samples).
  int ComponentCount() const { return FComponents; }
  // True when the pixel's one sample selects its whole colour.
  bool IsSingleSample() const { return FComponents == 1; }
  // The space that converts the looked-up components: the base of an Indexed space, the
  // alternate of a Separation, else the image's space; nullptr gives gray from the first
  // component.
  const TkvPDColorSpace* Target() const { return FTarget; }
  // True when no Decode array was given.
  bool HasDefaultDecode() const { return FDefaultDecode; }

  // The target's components for one pixel's samples.
  void Lookup(const uint8_t* samples, TColor& color) const;
  void GetRGB(const uint8_t* samples, TRGB& rgb) const;
  void GetGray(const uint8_t* samples, int32_t& gray) const;

  // An 8-bit channel from a fixed-point value: (v × 255 + 32768) >> 16, limited to 0 ... 255.
  static uint8_t ToByte(int32_t value);

 private:
  // Reads the Decode ranges into low/span; false when they do not fit count components.
  static bool ReadDecode(const TkvPDArray& decode, int count, TkvPDColorSpace::TDecode& low,
                         TkvPDColorSpace::TDecode& span);
  void PrepareTables(const TkvPDColorSpace* target, int components);
  void BuildIndexed(const TkvPDColorSpace& space, double low, double span);
  void BuildSeparation(const TkvPDColorSpace& space, double low, double span);
  void BuildDirect(const TkvPDColorSpace::TDecode& low, const TkvPDColorSpace::TDecode& span);
  int32_t& Entry(int component, int value) {
    return FTables[static_cast<size_t>(component) * static_cast<size_t>(FMaxValue + 1) +
                   static_cast<size_t>(value)];
  }

  int FMaxValue;
  bool FValid = true;
  bool FDefaultDecode = true;
  int FComponents = 1;
  const TkvPDColorSpace* FTarget = nullptr;
  int FTargetComponents = 1;
  // FTargetComponents tables of MaxValue + 1 entries each.
  std::vector<int32_t> FTables;
};
