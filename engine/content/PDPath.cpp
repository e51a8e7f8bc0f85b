#include "content/PDPath.h"

void TkvPDPath::MoveTo(double x, double y) {
  ++FPointCount;
  FPendingMove = true;
  FMoveX = x;
  FMoveY = y;
}

void TkvPDPath::StartPending() {
  if (!FPendingMove) return;
  FSubPaths.emplace_back(FMoveX, FMoveY);
  FPendingMove = false;
}

void TkvPDPath::LineTo(double x, double y) {
  ++FPointCount;
  StartPending();
  if (!FSubPaths.empty()) FSubPaths.back().AddLine(x, y);
}

void TkvPDPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  FPointCount += 3;
  StartPending();
  if (!FSubPaths.empty()) FSubPaths.back().AddCurve(x1, y1, x2, y2, x3, y3);
}

void TkvPDPath::Close() {
  StartPending();
  if (!FSubPaths.empty()) FSubPaths.back().Close();
}
