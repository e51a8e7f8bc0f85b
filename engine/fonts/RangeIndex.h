#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Object.h"

// Answers "which of these ranges contains the code" in logarithmic time, with a fixed rule for
// overlaps: the last range in list order wins (CMap sections) or the first one does (W arrays).
// The ranges are cut into disjoint pieces once, each piece remembering the winning range, so a
// lookup gives exactly what a scan over the list in order would.
class TkvRangeIndex : public TkvObject {
 public:
  enum class TkvOverlap { olLastWins, olFirstWins };

  // count ranges; bounds(i) gives the inclusive first and last code of range i. Ranges whose
  // last code is below their first are empty and never match. Codes must lie within
  // +-2^62 so that one past a range never overflows.
  void Build(size_t count, const std::function<std::pair<int64_t, int64_t>(size_t)>& bounds,
             TkvOverlap overlap);

  // The index of the winning range for code; -1 when no range contains it.
  int64_t Find(int64_t code) const;

  size_t PieceCount() const { return FPieces.size(); }

 private:
  struct TPiece {
    int64_t First;
    int64_t Last;
    size_t Range;
  };

  std::vector<TPiece> FPieces;  // disjoint, sorted by First
};
