#pragma once

#include <array>
#include <memory>

#include "content/PDMatrix.h"
#include "content/PDShading.h"

// Type 1: a colour for every point of a rectangular domain, given by a function of two
// inputs; /Matrix places the domain in shading space.
class TkvPDFunctionShading : public TkvPDShading {
 public:
  // nullptr without a usable function.
  static std::unique_ptr<TkvPDFunctionShading> Read(const TkvPDDictionary& dict,
                                                    std::shared_ptr<const TkvPDColorSpace> space);

  // (x0, x1, y0, y1).
  const std::array<double, 4>& Domain() const { return FDomain; }
  const TkvPDMatrix& Matrix() const { return FMatrix; }

 private:
  explicit TkvPDFunctionShading(std::shared_ptr<const TkvPDColorSpace> space)
      : TkvPDShading(TkvPDShadingType::stFunction, std::move(space)) {}

  std::array<double, 4> FDomain{0, 1, 0, 1};
  TkvPDMatrix FMatrix;
};
