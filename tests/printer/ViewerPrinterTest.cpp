// The viewer's Print (fitted, never turned, the view's rotation left out) and the print
// preview dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "PrintDocuments.h"
#include "kvPDFDoc.h"
#include "kvPDFPrinter.h"
#include "kvPDFViewer.h"

namespace {

using namespace PrintDocuments;

TEST(ViewerPrinterTest, PrintsFittedPagesWithoutTheViewsRotation) {
  std::unique_ptr<TkvPDFDocument> document = Open(BlackPages({"[0 0 300 600]", "[0 0 792 612]"}));
  TkvPDFViewer viewer;
  viewer.SetPDFDocument(document.get());
  viewer.SetRotationAngle(TkvRotationAngle::raCW90);
  QTemporaryDir directory;
  TkvPDFPrinter printer;
  int shown = 0;
  printer.SetDialogHandler([&](TkvPDFPrinter&, QPrinter&) { return ++shown, true; });
  PrintToFile(printer.Printer(), directory.filePath("printed.pdf"));
  ASSERT_TRUE(viewer.Print(printer, false));
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(printer.Scaling(), TkvPDFPageScaling::psFitPage);
  EXPECT_FALSE(printer.AutoRotate());

  std::unique_ptr<TkvPDFDocument> printed = OpenFile(directory.filePath("printed.pdf"));
  ASSERT_TRUE(printed);
  ASSERT_EQ(printed->PageCount(), 2);
  const QSize sheet(306, 396);
  const QRect portrait = DarkBox(Picture(*printed, 1, sheet));
  const QRect landscape = DarkBox(Picture(*printed, 2, sheet));
  EXPECT_NEAR(double(portrait.width()) / portrait.height(), 0.5, 0.02);
  EXPECT_NEAR(double(landscape.width()) / landscape.height(), 792.0 / 612, 0.04);
  EXPECT_GE(landscape.width(), sheet.width() - 2);

  // With the dialog asked for, the dialog comes first.
  ASSERT_TRUE(viewer.Print(printer, true));
  EXPECT_EQ(shown, 1);
}

TEST(ViewerPrinterTest, FailuresReachTheViewer) {
  std::unique_ptr<TkvPDFDocument> document = Open(BrokenPages());
  TkvPDFViewer viewer;
  viewer.SetPDFDocument(document.get());
  QSignalSpy errors(&viewer, &TkvPDFViewer::OnPrintError);
  QTemporaryDir directory;
  TkvPDFPrinter printer;
  PrintToFile(printer.Printer(), directory.filePath("printed.pdf"));
  EXPECT_FALSE(viewer.Print(printer, false));
  EXPECT_EQ(errors.count(), 1);
}

TEST(ViewerPrinterTest, WithoutADocumentNothingHappens) {
  TkvPDFViewer viewer;
  QSignalSpy errors(&viewer, &TkvPDFViewer::OnPrintError);
  EXPECT_FALSE(viewer.Print(true));
  EXPECT_EQ(errors.count(), 0);
}

TEST(ViewerPrinterTest, ThePreviewDialogShowsEveryPage) {
  std::unique_ptr<TkvPDFDocument> document = Open(NumberedPages(3));
  TkvPDFPrinter printer;
  printer.SetPDFDocument(document.get());
  int pages = -1;
  // The pages are recorded on a worker before the dialog shows; events go on meanwhile.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
      preview->updatePreview();
      pages = preview->pageCount();
    }
    dialog->reject();
  });
  poll.start(10);
  printer.ShowPrintPreview();
  EXPECT_EQ(pages, 3);
}

}  // namespace
