#pragma once

#include <QStringList>

#include <vector>

#include "kvPrinterTypes.h"

class QPrinter;

// What a printer can do, read once from the printer current when it is made: the paper
// names, the paper sources (bins) with their identifiers, and whether it prints in colour,
// on both sides and in either orientation.
class TkvPrinterCapabilities {
 public:
  // Names are cut to the lengths printer drivers give them.
  static constexpr int kPaperNameLength = 64;
  static constexpr int kBinNameLength = 24;

  explicit TkvPrinterCapabilities(const QPrinter& printer);

  const QStringList& PaperNames() const { return FPaperNames; }
  const std::vector<TkvPaperBin>& Bins() const { return FBins; }
  // The printer prints in colour by default.
  bool SupportsColor() const { return FSupportsColor; }
  bool SupportsDuplex() const { return FSupportsDuplex; }
  bool SupportsOrientation() const { return FSupportsOrientation; }

  // The name a paper source goes by.
  static QString BinName(int id);

 private:
  QStringList FPaperNames;
  std::vector<TkvPaperBin> FBins;
  bool FSupportsColor = false;
  bool FSupportsDuplex = false;
  bool FSupportsOrientation = false;
};
