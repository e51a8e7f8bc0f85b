#include "content/PDExportDevice.h"

void TkvPDExportDevice::SetBaseMatrix(const TkvPDMatrix& matrix) {
  FBaseMatrix = matrix;
  FInverseMatrix = matrix.Inverse();
}

bool TkvPDExportDevice::AcceptPage(TkvPDPage*, int, double, double, bool, bool, double, double,
                                   double, double) {
  return true;
}

void TkvPDExportDevice::StartPage(int, const TkvPDState&) {}

void TkvPDExportDevice::EndPage() {}

void TkvPDExportDevice::DeviceToUser(double x, double y, double& outX, double& outY) {
  FInverseMatrix.Transform(x, y, outX, outY);
}

void TkvPDExportDevice::UserToDevice(double x, double y, double& outX, double& outY) {
  FBaseMatrix.Transform(x, y, outX, outY);
  outX += 0.5;
  outY += 0.5;
}

void TkvPDExportDevice::ApplyAll(const TkvPDState& state) {
  ApplyLineDash(state);
  ApplyFlatness(state);
  ApplyLineJoin(state);
  ApplyLineCap(state);
  ApplyMiterLimit(state);
  ApplyLineWidth(state);
  ReservedB(state);
  ApplyFillColorSpace(state);
  ApplyFillColor(state);
  ApplyStrokeColorSpace(state);
  ApplyStrokeColor(state);
  ReservedC(state);
  ApplyFillAlpha(state);
  ApplyStrokeAlpha(state);
  ReservedD(state);
  ReservedE(state);
  ReservedF(state);
}
