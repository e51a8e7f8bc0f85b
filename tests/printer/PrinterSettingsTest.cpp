// What the component reads of the printer, the orientation it writes into it, and the
// recordings a job keeps.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>

#include "PrintDocuments.h"
#include "kvAdvancedPrinterSettings.h"
#include "kvPDFDoc.h"
#include "kvPrintRecordings.h"
#include "kvPrinterCapabilities.h"
#include "streams/DataStream.h"

namespace {

TEST(PrinterCapabilitiesTest, APdfFileTakesColourAndEitherOrientation) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QStringLiteral("printed.pdf"));
  TkvPrinterCapabilities capabilities(printer);
  EXPECT_TRUE(capabilities.SupportsColor());
  EXPECT_TRUE(capabilities.SupportsOrientation());
  EXPECT_FALSE(capabilities.SupportsDuplex());

  TkvAdvancedPrinterSettings settings(printer, capabilities);
  EXPECT_EQ(settings.Orientation(), TkvAdvancedPrinterSettings::kPortrait);
  EXPECT_TRUE(settings.SetOrientation(TkvAdvancedPrinterSettings::kLandscape));
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_TRUE(settings.SetOrientation(TkvAdvancedPrinterSettings::kPortrait));
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_FALSE(settings.SetOrientation(2));
  EXPECT_EQ(settings.Orientation(), TkvAdvancedPrinterSettings::kPortrait);

  // What the print dialog chose is read back.
  printer.setPageOrientation(QPageLayout::Landscape);
  settings.ReadOrientation();
  EXPECT_TRUE(settings.Landscape());
}

TEST(PrinterCapabilitiesTest, APrinterNotInstalledOffersNothing) {
  QPrinter printer;
  printer.setPrinterName(QStringLiteral("Orvex test printer that is not installed"));
  TkvPrinterCapabilities capabilities(printer);
  EXPECT_TRUE(capabilities.PaperNames().isEmpty());
  EXPECT_TRUE(capabilities.Bins().empty());
  EXPECT_FALSE(capabilities.SupportsOrientation());
  EXPECT_FALSE(capabilities.SupportsDuplex());

  TkvAdvancedPrinterSettings settings(printer, capabilities);
  EXPECT_FALSE(settings.SetOrientation(TkvAdvancedPrinterSettings::kLandscape));
  EXPECT_EQ(settings.Orientation(), TkvAdvancedPrinterSettings::kPortrait);
  int id = -1;
  EXPECT_FALSE(settings.FindBin(QStringLiteral("Auto"), id));
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(settings.BinExists(QPrinter::Auto));
}

TEST(PrinterCapabilitiesTest, BinsAreNamedWithinTheirLength) {
  struct {
    int Id;
    const char* Name;
  } const cases[] = {{QPrinter::OnlyOne, "Upper"},
                     {QPrinter::Auto, "Auto"},
                     {QPrinter::EnvelopeManual, "Envelope manual"},
                     {QPrinter::CustomSource, "Custom"},
                     {-1, "Bin -1"},
                     {1000, "Bin 1000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TkvPrinterCapabilities::BinName(c.Id), QString::fromLatin1(c.Name)) << c.Id;
  }
  EXPECT_LE(TkvPrinterCapabilities::BinName(-2147483647 - 1).size(),
            TkvPrinterCapabilities::kBinNameLength);
}

// A page printed again (the next copy of a collated job) is played from its recording while the
// recordings stay within their budget, and rendered again beyond it.
TEST(PrinterRecordingsTest, PagesAreRecordedOnceWithinTheBudget) {
  std::unique_ptr<TkvPDFDocument> document = PrintDocuments::Open(PrintDocuments::NumberedPages(3));
  for (auto [budget, renders] : {std::pair{int64_t{1} << 20, 3}, std::pair{int64_t{0}, 6}}) {
    TkvPrintRecordings recordings(*document, 300, 300, budget);
    int64_t firstSize = 0;
    for (int copy = 0; copy < 2; ++copy) {
      for (int page = 1; page <= 3; ++page) {
        TkvDataStream& recording = recordings.Recording(page);
        EXPECT_EQ(recording.Position(), 0);
        EXPECT_GT(recording.Size(), 0);
        if (page != 1) continue;
        if (copy == 0) firstSize = recording.Size();
        EXPECT_EQ(recording.Size(), firstSize);
      }
    }
    EXPECT_EQ(recordings.Renders(), renders) << "budget " << budget;
  }
}

}  // namespace
