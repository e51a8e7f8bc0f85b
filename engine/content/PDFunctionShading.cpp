#include "content/PDFunctionShading.h"

#include "objects/PDArray.h"
#include "objects/PDDictionary.h"

std::unique_ptr<TkvPDFunctionShading> TkvPDFunctionShading::Read(
    const TkvPDDictionary& dict, std::shared_ptr<const TkvPDColorSpace> space) {
  std::unique_ptr<TkvPDFunctionShading> shading(new TkvPDFunctionShading(std::move(space)));
  if (!shading->ReadCommon(dict, 2) || !shading->HasFunction()) return nullptr;
  double domain[4];
  if (ReadNumbers(dict, "Domain", 4, domain)) {
    shading->FDomain = {domain[0], domain[1], domain[2], domain[3]};
  }
  TkvPDBaseObject* matrix = dict.Lookup("Matrix");
  if (matrix && matrix->IsArray()) {
    shading->FMatrix = TkvPDMatrix::FromArray(static_cast<TkvPDArray*>(matrix));
  }
  return shading;
}
