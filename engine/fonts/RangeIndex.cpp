#include "fonts/RangeIndex.h"

#include <algorithm>
#include <iterator>
#include <map>

void TkvRangeIndex::Build(size_t count,
                          const std::function<std::pair<int64_t, int64_t>(size_t)>& bounds,
                          TkvOverlap overlap) {
  FPieces.clear();
  // Ranges are taken from the highest priority down; each one keeps only the parts no range
  // taken before it covers. covered holds the union of the ranges taken so far as merged,
  // disjoint intervals (first -> last), so every interval met while placing a range is merged
  // away and the whole build stays O(n log n).
  std::map<int64_t, int64_t> covered;
  for (size_t step = 0; step < count; ++step) {
    size_t i = overlap == TkvOverlap::olLastWins ? count - 1 - step : step;
    auto [first, last] = bounds(i);
    if (last < first) continue;

    auto it = covered.upper_bound(first);
    if (it != covered.begin() && std::prev(it)->second >= first - 1) --it;
    int64_t next = first;  // first code of [first, last] not yet accounted for
    int64_t mergedFirst = first;
    int64_t mergedLast = last;
    while (it != covered.end() && it->first <= last + 1) {
      if (it->first > next) FPieces.push_back({next, it->first - 1, i});
      next = std::max(next, it->second + 1);
      mergedFirst = std::min(mergedFirst, it->first);
      mergedLast = std::max(mergedLast, it->second);
      it = covered.erase(it);
    }
    if (next <= last) FPieces.push_back({next, last, i});
    covered[mergedFirst] = mergedLast;
  }
  std::sort(FPieces.begin(), FPieces.end(),
            [](const TPiece& a, const TPiece& b) { return a.First < b.First; });
}

int64_t TkvRangeIndex::Find(int64_t code) const {
  auto it =
      std::upper_bound(FPieces.begin(), FPieces.end(), code,
                       [](int64_t value, const TPiece& piece) { return value < piece.First; });
  if (it == FPieces.begin()) return -1;
  --it;
  return code <= it->Last ? static_cast<int64_t>(it->Range) : -1;
}
