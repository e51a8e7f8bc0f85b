#include "kvAdvancedPrinterSettings.h"

#include <QPageLayout>
#include <QPrinter>

#include "kvPrinterCapabilities.h"

TkvAdvancedPrinterSettings::TkvAdvancedPrinterSettings(QPrinter& printer,
                                                       const TkvPrinterCapabilities& capabilities)
    : FPrinter(&printer), FCapabilities(&capabilities) {}

bool TkvAdvancedPrinterSettings::SupportsDuplex() const {
  return FCapabilities->SupportsDuplex();
}

bool TkvAdvancedPrinterSettings::SupportsColor() const {
  return FCapabilities->SupportsColor();
}

bool TkvAdvancedPrinterSettings::SupportsOrientation() const {
  return FCapabilities->SupportsOrientation();
}

bool TkvAdvancedPrinterSettings::FindBin(const QString& name, int& id) const {
  for (const TkvPaperBin& bin : FCapabilities->Bins()) {
    if (bin.Name == name) {
      id = bin.Id;
      return true;
    }
  }
  return false;
}

bool TkvAdvancedPrinterSettings::BinExists(int id) const {
  for (const TkvPaperBin& bin : FCapabilities->Bins()) {
    if (bin.Id == id) return true;
  }
  return false;
}

bool TkvAdvancedPrinterSettings::SetOrientation(int orientation) {
  if (orientation != kPortrait && orientation != kLandscape) return false;
  if (orientation == kLandscape && !SupportsOrientation()) return false;
  FOrientation = orientation;
  FPrinter->setPageOrientation(orientation == kLandscape ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
  return true;
}

void TkvAdvancedPrinterSettings::ReadOrientation() {
  FOrientation =
      FPrinter->pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
}
