/*
 * Works out a job's sheet count and the page on each sheet.
 */
#include "kvPrintOrder.h"

#include <algorithm>

int64_t TkvPrintOrder::Sheets() const {
  const int64_t pages = int64_t{ToPage} - FromPage + 1;
  return pages > 0 ? pages * std::max(Copies, 1) : 0;
}

int TkvPrintOrder::PageOfSheet(int64_t sheet) const {
  const int64_t pages = int64_t{ToPage} - FromPage + 1;
  // Pages 3 to 5, two copies, sheet 3: collated 3 % 3 = 0 gives page 3, otherwise 3 / 2 = 1 gives
  // page 4.
  const int64_t offset = Collate ? sheet % pages : sheet / std::max(Copies, 1);
  return FromPage + static_cast<int>(offset);
}
