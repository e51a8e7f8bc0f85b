#pragma once

#include <QString>

class QPrinter;
class TkvPrinterCapabilities;

// Answers for the printer from its capabilities, and holds the paper orientation, written
// into the printer as it is set.
class TkvAdvancedPrinterSettings {
 public:
  static constexpr int kPortrait = 0;
  static constexpr int kLandscape = 1;

  TkvAdvancedPrinterSettings(QPrinter& printer, const TkvPrinterCapabilities& capabilities);

  bool SupportsDuplex() const;
  bool SupportsColor() const;
  bool SupportsOrientation() const;
  // The identifier of the bin called name; false when the printer has none of that name.
  bool FindBin(const QString& name, int& id) const;
  bool BinExists(int id) const;

  int Orientation() const { return FOrientation; }
  // Landscape is refused by a printer that cannot turn the paper; false when refused.
  bool SetOrientation(int orientation);
  // Takes the orientation the printer now has (chosen in its dialog), without writing it.
  void ReadOrientation();
  bool Landscape() const { return FOrientation == kLandscape; }

 private:
  QPrinter* FPrinter;
  const TkvPrinterCapabilities* FCapabilities;
  int FOrientation = kPortrait;
};
