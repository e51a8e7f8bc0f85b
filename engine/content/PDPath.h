#pragma once

#include <cstddef>
#include <vector>

#include "base/Object.h"
#include "content/PDSubPath.h"

// The path under construction. A move is only remembered until the next segment starts a
// subpath there, so a move followed by another move leaves no subpath.
class TkvPDPath : public TkvObject {
 public:
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void Close();

  bool HasCurrentPoint() const { return FPendingMove || !FSubPaths.empty(); }
  // The points given to the path so far (a curve gives three).
  size_t PointCount() const { return FPointCount; }
  bool HasSubpaths() const { return !FSubPaths.empty(); }
  const std::vector<TkvPDSubPath>& SubPaths() const { return FSubPaths; }

 private:
  // Turns a pending move into a new subpath.
  void StartPending();

  bool FPendingMove = false;
  size_t FPointCount = 0;
  double FMoveX = 0, FMoveY = 0;
  std::vector<TkvPDSubPath> FSubPaths;
};
