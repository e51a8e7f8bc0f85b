#pragma once

#include <vector>

#include "stamp/StampTextRun.h"

class TkvStampCanvas;
struct TkvStampContext;

// Sets runs of text on lines: the first line's top-left corner at (x, y) (units), lines
// below one another, everything turned by angle degrees counter-clockwise about that corner.
// Text variables are replaced in each run first.
class TkvStampTextLayout {
 public:
  TkvStampTextLayout(double x, double y, double angle, double opacity)
      : FX(x), FY(y), FAngle(angle), FOpacity(opacity) {}

  // Raises ExStampError for a run whose face is unknown, before drawing anything.
  void Draw(TkvStampCanvas& canvas, const std::vector<TkvStampTextRun>& runs,
            const TkvStampContext& context) const;

 private:
  double FX;
  double FY;
  double FAngle;
  double FOpacity;
};
