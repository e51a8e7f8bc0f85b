#include "kvPrinterCapabilities.h"

#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <array>

namespace {

// Qt's paper sources in the order of their values.
constexpr std::array<const char*, QPrinter::LastPaperSource + 1> kBinNames{
    "Upper",           "Lower",    "Middle",      "Manual",       "Envelope",
    "Envelope manual", "Auto",     "Tractor",     "Small format", "Large format",
    "Large capacity",  "Cassette", "Form source", "Other",        "Custom"};

}  // namespace

TkvPrinterCapabilities::TkvPrinterCapabilities(const QPrinter& printer) {
  // A file (PDF) holds colour and either orientation, and has one side to a sheet. Without a
  // file named, a PDF printer stands for no printer at all (Qt's choice when none is installed).
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    if (printer.outputFileName().isEmpty()) return;
    FSupportsColor = true;
    FSupportsOrientation = true;
    return;
  }
  const QPrinterInfo info(printer);
  if (info.isNull()) return;
  for (const QPageSize& size : info.supportedPageSizes()) {
    FPaperNames << size.name().left(kPaperNameLength);
  }
  // The print engine lists the paper sources of the printer's driver.
  const QVariant sources = printer.printEngine()->property(QPrintEngine::PPK_PaperSources);
  for (const QVariant& source : sources.toList()) {
    FBins.push_back({BinName(source.toInt()), source.toInt()});
  }
  FSupportsColor = info.defaultColorMode() == QPrinter::Color;
  for (QPrinter::DuplexMode mode : info.supportedDuplexModes()) {
    if (mode != QPrinter::DuplexNone) FSupportsDuplex = true;
  }
  // Every printer Qt drives prints landscape, turning the page where the driver cannot.
  FSupportsOrientation = printer.isValid();
}

QString TkvPrinterCapabilities::BinName(int id) {
  if (id < 0 || id >= static_cast<int>(kBinNames.size())) {
    return QStringLiteral("Bin %1").arg(id).left(kBinNameLength);
  }
  return QString::fromLatin1(kBinNames[static_cast<size_t>(id)]).left(kBinNameLength);
}
