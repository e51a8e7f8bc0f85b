#include "content/PDSubPath.h"

void TkvPDSubPath::CountSegment() {
  if (FSegmentAdded) ++FSegmentCount;
  FSegmentAdded = true;
}

void TkvPDSubPath::AddLine(double x, double y) {
  FPoints.push_back({x, y, false});
  CountSegment();
}

void TkvPDSubPath::AddCurve(double x1, double y1, double x2, double y2, double x3, double y3) {
  FPoints.push_back({x1, y1, true});
  FPoints.push_back({x2, y2, true});
  FPoints.push_back({x3, y3, false});
  CountSegment();
}

void TkvPDSubPath::Close() {
  const Point& first = FPoints.front();
  const Point& last = FPoints.back();
  if (last.X != first.X || last.Y != first.Y) AddLine(first.X, first.Y);
  FClosed = true;
}
