#include "content/PDHiddenContentDevice.h"

TkvPDHiddenContentDevice::TkvPDHiddenContentDevice(TkvPDExportDevice& shown) : FShown(shown) {
  FInterpretType3 = shown.InterpretType3();
  FPerCharText = shown.PerCharText();
  FTopDownRegion = shown.TopDownRegion();
}

void TkvPDHiddenContentDevice::SetBaseMatrix(const TkvPDMatrix& matrix) {
  TkvPDExportDevice::SetBaseMatrix(matrix);
  FShown.SetBaseMatrix(matrix);
}
