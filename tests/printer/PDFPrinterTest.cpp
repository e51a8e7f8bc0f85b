// The printer component printing to PDF files: page orders with copies and collation, range
// clamps, the dialog's road, job titles, fitted pages and failures reported once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <vector>

#include "PrintDocuments.h"
#include "kvPDFDoc.h"
#include "kvPDFPrinter.h"
#include "streams/MemoryDataStream.h"

namespace {

using namespace PrintDocuments;

// A printer component printing document into a PDF file on letter paper, without a dialog.
class PrinterFixture : public testing::Test {
 protected:
  // The printer gets a plain pointer, so FDocument must stay alive while it prints. A second Bind
  // in one test destroys the previous document while it is still set, and relies on the printer
  // letting go of it. A failed ASSERT leaves Bind, not the test that called it.
  void Bind(const std::string& pdf) {
    FDocument = Open(pdf);
    ASSERT_TRUE(FDocument->IsLoaded());
    FPrinter.SetPDFDocument(FDocument.get());
    FPrinter.SetShowSetupDialog(false);
    PrintToFile(FPrinter.Printer(), Output());
  }
  QString Output() const { return FDirectory.filePath("printed.pdf"); }
  // The source pages the printed pages show, in order.
  std::vector<int> PrintedPages() {
    // A file that does not open gives an empty list and a page resembling no source page gives a
    // 0, so neither can pass for an expected order.
    std::unique_ptr<TkvPDFDocument> printed = OpenFile(Output());
    std::vector<int> pages;
    if (!printed) return pages;
    for (int page = 1; page <= printed->PageCount(); ++page) {
      pages.push_back(SourcePageOf(*printed, page, *FDocument));
    }
    return pages;
  }

  // Members are destroyed in reverse order: the printer first, then the document it points to,
  // then the directory holding its output.
  QTemporaryDir FDirectory;
  std::unique_ptr<TkvPDFDocument> FDocument;
  TkvPDFPrinter FPrinter;
};

struct OrderCase {
  const char* Name;
  int From, To, Copies;
  bool Collate;
  TkvPrintRange Range;
  std::vector<int> Expected;
};

class PrinterOrderTest : public PrinterFixture, public testing::WithParamInterface<OrderCase> {};

TEST_P(PrinterOrderTest, PrintsThePagesInOrder) {
  const OrderCase& c = GetParam();
  Bind(NumberedPages(6));
  FPrinter.SetPrintRange(c.Range);
  FPrinter.SetFromPage(c.From);
  FPrinter.SetToPage(c.To);
  FPrinter.SetCopies(c.Copies);
  FPrinter.SetCollate(c.Collate);
  FPrinter.SetScaling(TkvPDFPageScaling::psFitPage);
  ASSERT_TRUE(FPrinter.Print()) << FPrinter.LastError().toStdString();
  EXPECT_EQ(PrintedPages(), c.Expected) << c.Name;
  // The driver was asked for one copy of each sheet: the copies are the component's.
  EXPECT_EQ(FPrinter.Printer().copyCount(), 1);
}

// Expected lists source pages sheet by sheet: pages 3 to 5 in two copies come out as 3, 3, 4, 4,
// 5, 5 uncollated and 3, 4, 5, 3, 4, 5 collated. A range from 5 to 3 is not turned round; its
// start drops to its end.
const OrderCase kOrders[] = {
    {"uncollated copies", 3, 5, 2, false, TkvPrintRange::prPageNums, {3, 3, 4, 4, 5, 5}},
    {"collated copies", 3, 5, 2, true, TkvPrintRange::prPageNums, {3, 4, 5, 3, 4, 5}},
    {"one page three times", 2, 2, 3, false, TkvPrintRange::prPageNums, {2, 2, 2}},
    {"a reversed range prints its end page", 5, 3, 1, false, TkvPrintRange::prPageNums, {3}},
    {"no copies count as one", 1, 2, 0, false, TkvPrintRange::prPageNums, {1, 2}},
    {"page 0 and beyond the end are clamped",
     0,
     99,
     1,
     false,
     TkvPrintRange::prPageNums,
     {1, 2, 3, 4, 5, 6}},
    {"all pages ignore the range", 4, 4, 1, false, TkvPrintRange::prAllPages, {1, 2, 3, 4, 5, 6}},
    {"the selection prints the range", 6, 6, 2, true, TkvPrintRange::prSelection, {6, 6}},
};

INSTANTIATE_TEST_SUITE_P(Orders, PrinterOrderTest, testing::ValuesIn(kOrders));

struct ClampCase {
  int From, To, PageCount, ExpectedFrom, ExpectedTo;
};

// The expected values follow from limiting the end to 1..PageCount first and then the start to
// 1..end. 5 to -3 of 10 pages gives end 1, which pulls the start down to 1. 2147483647 is the
// largest int, so a clamp that adds to the end would overflow there.
TEST(PrinterRangeTest, ClampsTheRangeToTheDocument) {
  const ClampCase cases[] = {
      {3, 5, 10, 3, 5},  {5, 3, 10, 3, 3},         {-4, 2, 10, 1, 2}, {0, 0, 10, 1, 1},
      {7, 99, 5, 5, 5},  {99, 120, 5, 5, 5},       {5, -3, 10, 1, 1}, {1, 10, 10, 1, 10},
      {-8, -2, 3, 1, 1}, {2, 2147483647, 3, 2, 3},
  };
  for (const ClampCase& c : cases) {
    int from = c.From, to = c.To;
    TkvPDFPrinter::ClampRange(from, to, c.PageCount);
    EXPECT_EQ(from, c.ExpectedFrom) << c.From << "-" << c.To << " of " << c.PageCount;
    EXPECT_EQ(to, c.ExpectedTo) << c.From << "-" << c.To << " of " << c.PageCount;
  }
}

TEST_F(PrinterFixture, TheDialogsChoicesArePrinted) {
  Bind(NumberedPages(4));
  FPrinter.SetShowSetupDialog(true);
  int shown = 0;
  // The handler takes the dialog's place: it writes its choices to the QPrinter and returns true
  // to go on. Print has to read them back into the component, so pages 2 to 3 in two collated
  // copies print as 2, 3, 2, 3.
  FPrinter.SetDialogHandler([&](TkvPDFPrinter& sender, QPrinter& printer) {
    ++shown;
    // The dialog offers the document's pages.
    EXPECT_EQ(sender.MinPage(), 1);
    EXPECT_EQ(sender.MaxPage(), 4);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    printer.setCollateCopies(true);
    return true;
  });
  ASSERT_TRUE(FPrinter.Print());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(PrintedPages(), (std::vector<int>{2, 3, 2, 3}));
  EXPECT_EQ(FPrinter.PrintRange(), TkvPrintRange::prPageNums);
}

TEST_F(PrinterFixture, ACancelledDialogPrintsNothing) {
  Bind(NumberedPages(2));
  FPrinter.SetShowSetupDialog(true);
  int shown = 0;
  // The comma operator counts the call and then returns false, which means cancelled. Cancelling
  // is no failure, hence no signal and an empty LastError.
  FPrinter.SetDialogHandler([&](TkvPDFPrinter&, QPrinter&) { return ++shown, false; });
  QSignalSpy errors(&FPrinter, &TkvPDFPrinter::OnPrintError);
  EXPECT_FALSE(FPrinter.Print());
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(QFile::exists(Output()));
  EXPECT_EQ(errors.count(), 0);
  EXPECT_TRUE(FPrinter.LastError().isEmpty());
}

TEST_F(PrinterFixture, WithoutADocumentNothingIsPrintedAndNoDialogShown) {
  TkvPDFDocument notLoaded;
  int shown = 0;
  FPrinter.SetDialogHandler([&](TkvPDFPrinter&, QPrinter&) { return ++shown, true; });
  PrintToFile(FPrinter.Printer(), Output());
  for (TkvCustomPDFDocument* document : {static_cast<TkvCustomPDFDocument*>(nullptr),
                                         static_cast<TkvCustomPDFDocument*>(&notLoaded)}) {
    FPrinter.SetPDFDocument(document);
    EXPECT_FALSE(FPrinter.Print());
    EXPECT_FALSE(FPrinter.PrintPage(1, 1));
  }
  // notLoaded is a local and dies before the fixture's printer, so it is unset first.
  FPrinter.SetPDFDocument(nullptr);
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(QFile::exists(Output()));
}

TEST_F(PrinterFixture, ADocumentGoneIsLetGo) {
  Bind(NumberedPages(2));
  EXPECT_EQ(FPrinter.MaxPage(), 2);
  // The test does not unset the document: the printer has to notice its destruction, or
  // PDFDocument would return a dangling pointer.
  FDocument.reset();
  EXPECT_EQ(FPrinter.PDFDocument(), nullptr);
  EXPECT_FALSE(FPrinter.Print());
}

TEST_F(PrinterFixture, PrintPageMakesItsOwnJob) {
  Bind(NumberedPages(5));
  FPrinter.SetScaling(TkvPDFPageScaling::psFitPage);
  // The arguments are page and copies. The file can be read straight afterwards, so PrintPage has
  // to end the job as well as begin it.
  ASSERT_TRUE(FPrinter.PrintPage(4, 2));
  EXPECT_EQ(PrintedPages(), (std::vector<int>{4, 4}));
}

struct TitleCase {
  const char* Name;
  QString Title;
  std::string InfoTitle;
  bool FromFile;
  QString Expected;  // "%1": the file's name
};

// The cases run down the fallback order: the component's title, the document's /Title, then a
// fixed prefix with the file's name, which is empty for a document loaded from memory.
TEST_F(PrinterFixture, JobTitlesFallBack) {
  const TitleCase cases[] = {
      {"the component's title", "Quarterly report", "Annual", true, "Quarterly report"},
      {"the document's title", "", "Annual accounts", true, "Annual accounts"},
      {"the file's name", "", "", true, "Kestrova PDFPrinter - %1"},
      {"no file name", "", "", false, "Kestrova PDFPrinter - "},
  };
  for (const TitleCase& c : cases) {
    const std::string pdf = TitledPages(1, c.InfoTitle);
    const QString path = FDirectory.filePath(QStringLiteral("source.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf.data(), static_cast<qint64>(pdf.size()));
    file.close();
    std::unique_ptr<TkvPDFDocument> document = c.FromFile ? OpenFile(path) : Open(pdf);
    ASSERT_TRUE(document && document->IsLoaded()) << c.Name;
    // A new printer per case keeps a title from carrying over; declared after document, it is
    // destroyed before it.
    TkvPDFPrinter printer;
    printer.SetShowSetupDialog(false);
    printer.SetTitle(c.Title);
    printer.SetPDFDocument(document.get());
    PrintToFile(printer.Printer(), Output());
    ASSERT_TRUE(printer.Print()) << c.Name;
    // decodeName undoes the encodeName in OpenFile, so a name outside ASCII compares equal too.
    const QString expected = c.Expected.contains("%1")
                                 ? c.Expected.arg(QFile::decodeName(document->Filename().c_str()))
                                 : c.Expected;
    EXPECT_EQ(printer.Printer().docName(), expected) << c.Name;
    if (c.FromFile) {
      EXPECT_FALSE(document->Filename().empty());
    }
  }
}

// Black pages printed fitted on letter paper: the black box printed has the page's proportions
// and lies centred on the sheet.
struct FitCase {
  const char* Name;
  std::string MediaBox;
  int Rotate;
  double Aspect;  // width / height of the page as shown
};

TEST_F(PrinterFixture, FittedPagesKeepTheirProportionsAndAreCentred) {
  const FitCase cases[] = {
      {"portrait", "[0 0 300 600]", 0, 0.5},
      {"landscape", "[0 0 792 612]", 0, 792.0 / 612},
      {"turned by /Rotate", "[0 0 300 600]", 90, 2.0},
  };
  for (const FitCase& c : cases) {
    Bind(BlackPages({c.MediaBox}, c.Rotate));
    FPrinter.SetScaling(TkvPDFPageScaling::psFitPage);
    ASSERT_TRUE(FPrinter.Print()) << c.Name;
    std::unique_ptr<TkvPDFDocument> printed = OpenFile(Output());
    ASSERT_TRUE(printed) << c.Name;
    // Half the paper's 612 x 792 points. The 300 x 600 page grows by 1.32 to 396 x 792 and shows
    // as 198 x 396 pixels; with /Rotate 90 it counts as 600 x 300 and grows by 1.02 to 612 x 306.
    const QSize sheet(306, 396);
    const QRect box = DarkBox(Picture(*printed, 1, sheet));
    ASSERT_FALSE(box.isEmpty()) << c.Name;
    EXPECT_NEAR(double(box.width()) / box.height(), c.Aspect, 0.03 * c.Aspect) << c.Name;
    // One side has to reach the sheet's edges; without this a centred page of the right shape but
    // too small would pass.
    EXPECT_TRUE(box.width() >= sheet.width() - 2 || box.height() >= sheet.height() - 2) << c.Name;
    // The left margin is left() and the right one is width - 1 - right(), so the sum is their
    // difference. A box from 54 to 251 gives 54 + 251 + 1 - 306 = 0.
    EXPECT_LE(std::abs(box.left() + box.right() + 1 - sheet.width()), 2) << c.Name;
    EXPECT_LE(std::abs(box.top() + box.bottom() + 1 - sheet.height()), 2) << c.Name;
  }
}

TEST_F(PrinterFixture, AutoRotationTurnsAPageToThePaper) {
  Bind(BlackPages({"[0 0 792 612]"}));
  FPrinter.SetScaling(TkvPDFPageScaling::psFitPage);
  // Turned, the 792 x 612 page matches the paper and covers the 306 x 396 picture; unturned it
  // would be only about 236 pixels high.
  FPrinter.SetAutoRotate(true);
  ASSERT_TRUE(FPrinter.Print());
  std::unique_ptr<TkvPDFDocument> printed = OpenFile(Output());
  ASSERT_TRUE(printed);
  const QRect box = DarkBox(Picture(*printed, 1, QSize(306, 396)));
  EXPECT_GE(box.width(), 304);
  EXPECT_GE(box.height(), 394);
}

TEST_F(PrinterFixture, NaturalSizeStartsAtTheTopLeftCorner) {
  Bind(BlackPages({"[0 0 306 198]"}));
  FPrinter.SetScaling(TkvPDFPageScaling::psNone);
  ASSERT_TRUE(FPrinter.Print());
  std::unique_ptr<TkvPDFDocument> printed = OpenFile(Output());
  ASSERT_TRUE(printed);
  // At 612 x 792 one pixel is one point, so the box can be measured against the media box
  // directly.
  const QRect box = DarkBox(Picture(*printed, 1, QSize(612, 792)));
  EXPECT_LE(std::abs(box.left()), 1);
  EXPECT_LE(std::abs(box.top()), 1);
  EXPECT_NEAR(box.width(), 306, 2);
  EXPECT_NEAR(box.height(), 198, 2);
}

TEST_F(PrinterFixture, APageThatCannotBeRenderedEndsTheJobWithOneError) {
  Bind(BrokenPages());
  ASSERT_EQ(FDocument->PageCount(), 3);
  QSignalSpy errors(&FPrinter, &TkvPDFPrinter::OnPrintError);
  // Page 1 prints and page 2 fails. The job has to stop there, since going on to page 3 could
  // raise a second signal.
  EXPECT_FALSE(FPrinter.Print());
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.first().first().toString(), FPrinter.LastError());
  EXPECT_TRUE(FPrinter.LastError().startsWith("Printing failed: "))
      << FPrinter.LastError().toStdString();
  // The sheet sent before the failure stays in the job.
  std::unique_ptr<TkvPDFDocument> printed = OpenFile(Output());
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->PageCount(), 1);
  // The component keeps working: the good page prints again.
  FPrinter.SetPrintRange(TkvPrintRange::prPageNums);
  FPrinter.SetFromPage(1);
  FPrinter.SetToPage(1);
  EXPECT_TRUE(FPrinter.Print());
  EXPECT_TRUE(FPrinter.LastError().isEmpty());
  EXPECT_EQ(errors.count(), 1);
}

TEST_F(PrinterFixture, APrinterThatCannotStartReportsOnce) {
  Bind(NumberedPages(2));
  QSignalSpy errors(&FPrinter, &TkvPDFPrinter::OnPrintError);
  // Set after Bind, which would otherwise put the usable path back. Qt does not create the missing
  // folder, so the job cannot begin.
  FPrinter.Printer().setOutputFileName(FDirectory.filePath("no such folder/printed.pdf"));
  EXPECT_FALSE(FPrinter.Print());
  EXPECT_EQ(errors.count(), 1);
  EXPECT_FALSE(FPrinter.LastError().isEmpty());
}

TEST_F(PrinterFixture, NoPrinterInstalledReportsOnce) {
  Bind(NumberedPages(1));
  QPrinter& printer = FPrinter.Printer();
  // Bind pointed the printer at a file; that name is emptied first so that the job goes to the
  // named printer instead.
  printer.setOutputFileName(QString());
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setPrinterName(QStringLiteral("Orvex test printer that is not installed"));
  QSignalSpy errors(&FPrinter, &TkvPDFPrinter::OnPrintError);
  EXPECT_FALSE(FPrinter.Print());
  EXPECT_EQ(errors.count(), 1);
  EXPECT_FALSE(FPrinter.LastError().isEmpty());
}

TEST_F(PrinterFixture, ThePreviewDrawsTheDocumentOrTheChosenPages) {
  Bind(NumberedPages(4));
  // The pages to draw come from the preview printer's range, not from the component's own
  // settings.
  for (auto [range, from, to, expected] :
       {std::tuple{QPrinter::AllPages, 0, 0, std::vector<int>{1, 2, 3, 4}},
        std::tuple{QPrinter::PageRange, 2, 3, std::vector<int>{2, 3}}}) {
    QPrinter preview;
    PrintToFile(preview, Output());
    preview.setPrintRange(range);
    preview.setFromTo(from, to);
    // preview is still alive when the file is read back, so PaintPreview has to finish the job
    // itself.
    ASSERT_TRUE(FPrinter.PaintPreview(preview));
    EXPECT_EQ(PrintedPages(), expected);
  }
}

}  // namespace
