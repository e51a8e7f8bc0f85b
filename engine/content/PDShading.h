#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/Object.h"
#include "content/PDColorSpace.h"
#include "content/PDFunction.h"

class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDResource;

// The seven kinds of smooth shading, numbered as /ShadingType numbers them.
enum class TkvPDShadingType : uint8_t {
  stFunction = 1,
  stAxial = 2,
  stRadial = 3,
  stFreeTriangles = 4,
  stLatticeTriangles = 5,
  stCoonsPatches = 6,
  stTensorPatches = 7,
};

// A shading dictionary: the colour space, the function(s) that give colours, the
// background and the bounding box every kind shares. The kinds add their geometry.
class TkvPDShading : public TkvObject {
 public:
  using TRGB = TkvPDColorSpace::TRGB;
  static constexpr int kMaxValues = TkvPDColorSpace::kMaxComponents;
  using TValues = std::array<double, kMaxValues>;

  // The shading an object (a dictionary, or a stream for the mesh kinds) defines, or
  // nullptr when it is malformed. resources resolves a colour space given by resource name.
  static std::unique_ptr<TkvPDShading> Create(TkvPDBaseObject* object, TkvPDResource* resources);
  ~TkvPDShading() override;

  TkvPDShadingType Type() const { return FType; }
  const TkvPDColorSpace& ColorSpace() const { return *FColorSpace; }
  // Points of the shading carry function inputs when there are functions, else colour
  // components.
  bool HasFunction() const { return !FFunctions.empty(); }
  // How many values a point carries: the function's inputs, or the space's components.
  int ValueCount() const;
  // The colour of a point's values, through the functions and the colour space.
  TRGB ColorOf(const TValues& values) const;
  // Colour-space components given with /Background: painted outside the shape by patterns.
  std::optional<TRGB> Background() const { return FBackground; }
  // /BBox as (left, bottom, right, top) in shading space.
  const std::optional<std::array<double, 4>>& BBox() const { return FBBox; }

 protected:
  TkvPDShading(TkvPDShadingType type, std::shared_ptr<const TkvPDColorSpace> space);
  // Reads /Function (one function, or one per colour component), /Background and /BBox;
  // false when /Function is present and unusable.
  bool ReadCommon(const TkvPDDictionary& dict, int inputs);
  // The first count numbers of the array under key; false unless all are there.
  static bool ReadNumbers(const TkvPDDictionary& dict, const char* key, int count, double* values);

 private:
  TkvPDShadingType FType;
  std::shared_ptr<const TkvPDColorSpace> FColorSpace;
  std::vector<std::unique_ptr<TkvPDFunction>> FFunctions;
  int FInputs = 0;
  std::optional<TRGB> FBackground;
  std::optional<std::array<double, 4>> FBBox;
};
