#pragma once

#include <vector>

#include "base/Object.h"

// One subpath: its points in order, with a curve flag per point (true for the two control
// points of a Bézier segment). A segment is a line when the next point is not a control
// point, a cubic Bézier over the next three points when it is.
class TkvPDSubPath : public TkvObject {
 public:
  struct Point {
    double X, Y;
    bool Curve;
  };

  TkvPDSubPath(double x, double y) { FPoints.push_back({x, y, false}); }

  void AddLine(double x, double y);
  void AddCurve(double x1, double y1, double x2, double y2, double x3, double y3);
  // Closes the subpath, with a line back to the start unless the last point is the start.
  void Close();

  const std::vector<Point>& Points() const { return FPoints; }
  bool Closed() const { return FClosed; }
  // 1 for the first point, one more for every segment after the first.
  int SegmentCount() const { return FSegmentCount; }
  const Point& Start() const { return FPoints.front(); }
  const Point& Last() const { return FPoints.back(); }

 private:
  void CountSegment();

  std::vector<Point> FPoints;
  bool FClosed = false;
  int FSegmentCount = 1;
  bool FSegmentAdded = false;
};
