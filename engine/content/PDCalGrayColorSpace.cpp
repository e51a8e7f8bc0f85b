#include "content/PDCalGrayColorSpace.h"

#include "content/PDFunction.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"

TkvPDCalGrayColorSpace::TkvPDCalGrayColorSpace(const TkvPDArray& array)
    : TkvPDDeviceGrayColorSpace(&array) {
  const TkvPDDictionary* dict = ParameterDict(&array);
  ReadNumberArray(dict, "WhitePoint", 3, FWhitePoint.data());
  ReadNumberArray(dict, "BlackPoint", 3, FBlackPoint.data());
  if (dict) TkvPDFunction::NumberValue(dict->Lookup("Gamma"), FGamma);
}

std::unique_ptr<TkvPDColorSpace> TkvPDCalGrayColorSpace::Copy() const {
  return std::make_unique<TkvPDCalGrayColorSpace>(*this);
}
