#pragma once

#include <QFlags>
#include <QString>

// How a printed page meets the paper: at its natural size from the top-left corner of the
// printable area, or as large as fits on it.
enum class TkvPDFPageScaling { psNone, psFitPage };

// Held for callers that set it; printing draws the same either way.
enum class TkvTextOutputPrecision { tpAlignment, tpDefault };

// Which pages the print dialog's choice names: all of them, the selection, or FromPage to
// ToPage.
enum class TkvPrintRange { prAllPages, prSelection, prPageNums };

// What the print dialog offers.
enum class TkvPrintDialogOption {
  poPrintToFile = 0x1,
  poPageNums = 0x2,
  poSelection = 0x4,
  poWarning = 0x8,
  poHelp = 0x10,
  poDisablePrintToFile = 0x20,
};
Q_DECLARE_FLAGS(TkvPrintDialogOptions, TkvPrintDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TkvPrintDialogOptions)

// A paper bin: the name the printer gives it and the identifier that selects it.
struct TkvPaperBin {
  QString Name;
  int Id = 0;
};
