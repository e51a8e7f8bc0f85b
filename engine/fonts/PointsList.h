#pragma once

#include <cstddef>
#include <span>
#include <vector>

// The segment kinds of a glyph outline; each segment starts with its tag.
enum TkvPointTag { ptMoveTo = 1, ptLineTo = 2, ptQuadTo = 3, ptCubicTo = 4 };

// A glyph outline as one flat array of doubles: every segment is its tag followed by its
// points as x, y pairs. Move to and line to carry the end point, a quadratic curve its control
// point and end point, a cubic curve both control points and the end point. Coordinates are
// device pixels with y growing downwards.
class TkvPointsList {
 public:
  void Clear() { FValues.clear(); }
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void QuadTo(double cx, double cy, double x, double y);
  void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);

  // Replaces the content by the segments of source with every x moved by dx and every y by
  // dy: how a glyph outline taken at the origin lands at the pen position.
  void AssignShifted(const TkvPointsList& source, double dx, double dy);

  std::span<const double> Values() const { return FValues; }
  size_t Size() const { return FValues.size(); }

  // How many points follow a tag; 0 for a value that is not a tag.
  static int PointCount(double tag);

  bool operator==(const TkvPointsList&) const = default;

 private:
  std::vector<double> FValues;
};
