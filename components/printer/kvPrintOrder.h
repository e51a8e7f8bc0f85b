#pragma once

#include <cstdint>

#include "kvPrinterTypes.h"

// What one print job prints: a page range, its copies (collated or not) and how each page
// meets the sheet. The copies are printed as sheets of their own, so the order of the sheets
// is the job's, not the printer driver's.
struct TkvPrintOrder {
  int FromPage = 1;
  int ToPage = 1;
  int Copies = 1;
  bool Collate = false;
  TkvPDFPageScaling Scaling = TkvPDFPageScaling::psNone;
  bool AutoRotate = false;

  // Sheets in the job: every page of the range, copies times (none for an empty range).
  int64_t Sheets() const;
  // The page printed on sheet (0-based): not collated, each page's copies follow one another
  // (3, 3, 4, 4); collated, the range follows itself (3, 4, 3, 4).
  int PageOfSheet(int64_t sheet) const;
};
