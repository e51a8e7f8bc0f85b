#pragma once

#include <memory>

#include "content/PDMatrix.h"
#include "content/PDPattern.h"

// A pattern selected for filling or stroking, with the matrix from its pattern space to
// device space fixed when it was selected (the pattern matrix, then the CTM the selecting
// content stream started with).
struct TkvPDPatternPaint {
  std::shared_ptr<TkvPDPattern> Pattern;
  TkvPDMatrix PatternToDevice;

  explicit operator bool() const { return Pattern != nullptr; }
};
