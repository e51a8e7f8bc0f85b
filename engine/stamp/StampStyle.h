#pragma once

#include <optional>

#include "stamp/StampColor.h"

// How a stamp's shapes are painted: outlined with a pen, filled with a brush, or both; and
// how opaque they are, so that a watermark may let the page show through.
struct TkvStampStyle {
  std::optional<TkvStampColor> PenColor = TkvStampColor{};
  // In points.
  double PenWidth = 1.0;
  std::optional<TkvStampColor> BrushColor;
  // 0 (invisible) to 1 (opaque).
  double Opacity = 1.0;
};
