#include "content/PDCalRGBColorSpace.h"

#include "objects/PDArray.h"
#include "objects/PDDictionary.h"

TkvPDCalRGBColorSpace::TkvPDCalRGBColorSpace(const TkvPDArray& array)
    : TkvPDDeviceRGBColorSpace(&array) {
  const TkvPDDictionary* dict = ParameterDict(&array);
  ReadNumberArray(dict, "WhitePoint", 3, FWhitePoint.data());
  ReadNumberArray(dict, "BlackPoint", 3, FBlackPoint.data());
  ReadNumberArray(dict, "Gamma", 3, FGamma.data());
  ReadNumberArray(dict, "Matrix", 9, FMatrix.data());
}

void TkvPDCalRGBColorSpace::GetGray(const TColor& color, int32_t& gray) const {
  gray = ClampFixed(Round(0.299 * color[0] + 0.587 * color[1] + 0.114 * color[2] + 0.5));
}

std::unique_ptr<TkvPDColorSpace> TkvPDCalRGBColorSpace::Copy() const {
  return std::make_unique<TkvPDCalRGBColorSpace>(*this);
}
