#include "fonts/PointsList.h"

void TkvPointsList::MoveTo(double x, double y) {
  FValues.insert(FValues.end(), {ptMoveTo, x, y});
}

void TkvPointsList::LineTo(double x, double y) {
  FValues.insert(FValues.end(), {ptLineTo, x, y});
}

void TkvPointsList::QuadTo(double cx, double cy, double x, double y) {
  FValues.insert(FValues.end(), {ptQuadTo, cx, cy, x, y});
}

void TkvPointsList::CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  FValues.insert(FValues.end(), {ptCubicTo, c1x, c1y, c2x, c2y, x, y});
}

int TkvPointsList::PointCount(double tag) {
  if (tag == static_cast<double>(ptMoveTo) || tag == static_cast<double>(ptLineTo)) return 1;
  if (tag == static_cast<double>(ptQuadTo)) return 2;
  if (tag == static_cast<double>(ptCubicTo)) return 3;
  return 0;
}

void TkvPointsList::AssignShifted(const TkvPointsList& source, double dx, double dy) {
  const std::vector<double>& in = source.FValues;
  FValues.resize(in.size());
  size_t i = 0;
  while (i < in.size()) {
    const size_t end = i + 1 + 2 * static_cast<size_t>(PointCount(in[i]));
    // Only the list's own appenders fill it, so a segment never runs past the end; the check
    // keeps a damaged list from being read beyond it all the same.
    if (end == i + 1 || end > in.size()) break;
    FValues[i] = in[i];
    for (size_t j = i + 1; j < end; j += 2) {
      FValues[j] = in[j] + dx;
      FValues[j + 1] = in[j + 1] + dy;
    }
    i = end;
  }
  FValues.resize(i);
}
