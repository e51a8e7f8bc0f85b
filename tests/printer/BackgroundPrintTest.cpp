// Print jobs on a worker thread: the same sheets as the synchronous road, progress and the end
// of the job as signals on the component's thread, failures reported once, cancelling, and a
// component that goes while its job runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

#include "PrintDocuments.h"
#include "kvPDFDoc.h"
#include "kvPDFPrinter.h"

namespace {

using namespace PrintDocuments;

// Runs the event loop until done, at most a minute.
bool WaitUntil(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, 60000);
}

class BackgroundPrinterTest : public testing::Test {
 protected:
  void Bind(const std::string& pdf) {
    FDocument = Open(pdf);
    ASSERT_TRUE(FDocument->IsLoaded());
    FPrinter = std::make_unique<TkvPDFPrinter>();
    FPrinter->SetPDFDocument(FDocument.get());
    FPrinter->SetShowSetupDialog(false);
    FPrinter->SetScaling(TkvPDFPageScaling::psFitPage);
    PrintToFile(FPrinter->Printer(), Output());
  }
  QString Output() const { return FDirectory.filePath("printed.pdf"); }
  std::vector<int> PrintedPages() {
    std::unique_ptr<TkvPDFDocument> printed = OpenFile(Output());
    std::vector<int> pages;
    for (int page = 1; printed && page <= printed->PageCount(); ++page) {
      pages.push_back(SourcePageOf(*printed, page, *FDocument));
    }
    return pages;
  }

  QTemporaryDir FDirectory;
  std::unique_ptr<TkvPDFDocument> FDocument;
  std::unique_ptr<TkvPDFPrinter> FPrinter;
};

TEST_F(BackgroundPrinterTest, PrintsTheSheetsOfTheSynchronousRoad) {
  Bind(NumberedPages(6));
  FPrinter->SetPrintRange(TkvPrintRange::prPageNums);
  FPrinter->SetFromPage(3);
  FPrinter->SetToPage(5);
  FPrinter->SetCopies(2);
  FPrinter->SetCollate(true);
  QSignalSpy progress(FPrinter.get(), &TkvPDFPrinter::OnPrintProgress);
  QSignalSpy finished(FPrinter.get(), &TkvPDFPrinter::OnPrintFinished);
  QSignalSpy errors(FPrinter.get(), &TkvPDFPrinter::OnPrintError);
  ASSERT_TRUE(FPrinter->PrintInBackground());
  EXPECT_TRUE(FPrinter->Printing());
  // One job at a time per component; nothing is printed on this thread meanwhile.
  EXPECT_FALSE(FPrinter->PrintInBackground());
  EXPECT_FALSE(FPrinter->Print());
  ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }));
  EXPECT_FALSE(FPrinter->Printing());
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(finished.first().first().toBool());
  EXPECT_EQ(errors.count(), 0);
  ASSERT_EQ(progress.count(), 6);
  for (int sheet = 0; sheet < 6; ++sheet) {
    EXPECT_EQ(progress.at(sheet).at(0).toLongLong(), sheet);
    EXPECT_EQ(progress.at(sheet).at(1).toLongLong(), 6);
  }
  EXPECT_EQ(PrintedPages(), (std::vector<int>{3, 4, 5, 3, 4, 5}));
  EXPECT_EQ(FPrinter->Printer().copyCount(), 1);
}

TEST_F(BackgroundPrinterTest, AFailedJobReportsOnceAndKeepsItsSheets) {
  Bind(BrokenPages());
  QSignalSpy finished(FPrinter.get(), &TkvPDFPrinter::OnPrintFinished);
  QSignalSpy errors(FPrinter.get(), &TkvPDFPrinter::OnPrintError);
  ASSERT_TRUE(FPrinter->PrintInBackground());
  ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }));
  EXPECT_FALSE(finished.first().first().toBool());
  ASSERT_EQ(errors.count(), 1);
  EXPECT_TRUE(FPrinter->LastError().startsWith("Printing failed: "));
  std::unique_ptr<TkvPDFDocument> printed = OpenFile(Output());
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->PageCount(), 1);

  // A printer that cannot start: the same one report.
  FPrinter->Printer().setOutputFileName(FDirectory.filePath("no such folder/printed.pdf"));
  ASSERT_TRUE(FPrinter->PrintInBackground());
  ASSERT_TRUE(WaitUntil([&] { return finished.count() > 1; }));
  EXPECT_EQ(errors.count(), 2);
}

TEST_F(BackgroundPrinterTest, ACancelledJobStopsBeforeItsNextSheet) {
  Bind(NumberedPages(40));
  QSignalSpy finished(FPrinter.get(), &TkvPDFPrinter::OnPrintFinished);
  QSignalSpy errors(FPrinter.get(), &TkvPDFPrinter::OnPrintError);
  QObject::connect(FPrinter.get(), &TkvPDFPrinter::OnPrintProgress, FPrinter.get(),
                   [&](qint64 printed) {
                     if (printed == 1) FPrinter->CancelPrint();
                   });
  ASSERT_TRUE(FPrinter->PrintInBackground());
  ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }));
  EXPECT_FALSE(finished.first().first().toBool());
  EXPECT_EQ(errors.count(), 0);
  EXPECT_TRUE(FPrinter->LastError().isEmpty());
  // The sheets printed before the stop are a well-formed file of fewer pages.
  const std::vector<int> pages = PrintedPages();
  EXPECT_GE(pages.size(), 1u);
  EXPECT_LT(pages.size(), 40u);
}

TEST_F(BackgroundPrinterTest, NothingToPrintStartsNoJob) {
  Bind(NumberedPages(2));
  QSignalSpy finished(FPrinter.get(), &TkvPDFPrinter::OnPrintFinished);
  FPrinter->SetShowSetupDialog(true);
  FPrinter->SetDialogHandler([](TkvPDFPrinter&, QPrinter&) { return false; });
  EXPECT_FALSE(FPrinter->PrintInBackground());
  FPrinter->SetPDFDocument(nullptr);
  EXPECT_FALSE(FPrinter->PrintInBackground());
  QCoreApplication::processEvents();
  EXPECT_EQ(finished.count(), 0);
  EXPECT_FALSE(QFile::exists(Output()));
}

TEST_F(BackgroundPrinterTest, AComponentGoingAwayEndsItsJob) {
  Bind(NumberedPages(30));
  ASSERT_TRUE(FPrinter->PrintInBackground());
  // Neither the job nor the signals it had queued outlive the component.
  FPrinter.reset();
  FDocument.reset();
  QCoreApplication::processEvents();
  std::unique_ptr<TkvPDFDocument> printed = OpenFile(Output());
  ASSERT_TRUE(printed);
  EXPECT_LE(printed->PageCount(), 30);
}

}  // namespace
