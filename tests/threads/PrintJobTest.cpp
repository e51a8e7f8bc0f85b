// The printer component's background job: a worker thread with a document instance of its own
// records and plays the pages onto the printer while the thread that started it goes on
// working with its own instance, and hears of the job only through queued signals.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PdfBuilder.h"
#include "kvPDFDoc.h"
#include "kvPDFPrinter.h"
#include "kvPreviewPages.h"
#include "streams/MemoryDataStream.h"

namespace {

// pages pages of text in a size of their own, with line art.
std::string TextPages(int pages) {
  PdfBuilder pdf;
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    const int page = 10 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    pdf.Object(page,
               "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R >>")
        .Stream(page + 1, "",
                "BT /F1 " + std::to_string(14 + 2 * i) + " Tf 40 700 Td (Page " +
                    std::to_string(i + 1) + " printed on a worker) Tj ET 0 0 1 RG 3 w 40 " +
                    std::to_string(100 + 40 * i) + " m 560 100 l S");
  }
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                     " /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> >>")
      .Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  return pdf.Build();
}

QImage Picture(TkvPDFDocument& document, int page) {
  QImage image(153, 198, QImage::Format_RGB32);
  TkvMemoryDataStream recording;
  document.RenderPageToMetafile(recording, page, 72, 72);
  QPainter painter(&image);
  document.DrawPageMetafile(painter, recording, 0, image.width(), image.height());
  return image;
}

TkvDocumentSource SourceOf(const std::string& pdf) {
  TkvDocumentSource source;
  source.Bytes = std::make_shared<const std::vector<uint8_t>>(pdf.begin(), pdf.end());
  return source;
}

double GreyDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x)
      sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
  }
  return sum / (a.width() * a.height());
}

}  // namespace

TEST(PrintJobTest, TheJobPrintsOnAWorkerWhileThisThreadKeepsWorking) {
  constexpr int kPages = 8;
  const std::string pdf = TextPages(kPages);
  TkvPDFDocument document;
  TkvMemoryDataStream bytes{std::string_view(pdf)};
  ASSERT_TRUE(document.LoadFromStream(bytes));
  QTemporaryDir directory;
  const QString output = directory.filePath("printed.pdf");
  TkvPDFPrinter printer;
  printer.SetPDFDocument(&document);
  printer.SetShowSetupDialog(false);
  printer.SetScaling(TkvPDFPageScaling::psFitPage);
  printer.Printer().setOutputFormat(QPrinter::PdfFormat);
  printer.Printer().setOutputFileName(output);
  printer.Printer().setPageLayout(
      QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  int progress = 0, finished = 0;
  bool printed = false;
  QObject::connect(&printer, &TkvPDFPrinter::OnPrintProgress, [&] { ++progress; });
  QObject::connect(&printer, &TkvPDFPrinter::OnPrintFinished, [&](bool ok) {
    ++finished;
    printed = ok;
  });
  ASSERT_TRUE(printer.PrintInBackground());
  // This thread renders with its own instance meanwhile: the job is known to be running until
  // its end is delivered here, so at least one page is drawn while it runs.
  int drawn = 0;
  while (printer.Printing()) {
    const QImage picture = Picture(document, drawn % kPages + 1);
    EXPECT_FALSE(picture.isNull());
    ++drawn;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_GE(drawn, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(printed) << printer.LastError().toStdString();
  EXPECT_EQ(progress, kPages);

  TkvPDFDocument result;
  ASSERT_TRUE(result.LoadFromFile(QFile::encodeName(output).toStdString()));
  ASSERT_EQ(result.PageCount(), kPages);
  for (int page = 1; page <= kPages; ++page) {
    EXPECT_LT(GreyDifference(Picture(result, page), Picture(document, page)), 4) << page;
  }
}

TEST(PrintJobTest, PreviewPagesAreRecordedOnAWorkerWhileEventsGoOn) {
  constexpr int kPages = 3;
  const TkvDocumentSource source = SourceOf(TextPages(kPages));
  TkvPDFDocument document;
  ASSERT_TRUE(document.LoadFromSource(source));
  bool handled = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { handled = true; }, Qt::QueuedConnection);
  TkvPreviewPages pages;
  // One page more than the document has: it fails alone, with the document's reason.
  ASSERT_EQ(pages.Record(source, kPages + 1, 72, 72), QString());
  EXPECT_TRUE(handled);
  // The same drawing as this thread's own recording (the bytes name fonts per instance).
  for (int page = 1; page <= kPages; ++page) {
    QImage made(153, 198, QImage::Format_RGB32);
    QPainter painter(&made);
    document.DrawPageMetafile(painter, pages.Recording(page), 0, made.width(), made.height());
    painter.end();
    EXPECT_EQ(made, Picture(document, page)) << page;
  }
  EXPECT_THROW(pages.Recording(kPages + 1), std::runtime_error);
  EXPECT_THROW(pages.Recording(kPages + 2), std::runtime_error);

  EXPECT_FALSE(pages.Record(SourceOf("xxxxxxxxxx"), 1, 72, 72).isEmpty());
  EXPECT_FALSE(pages.Record(TkvDocumentSource{}, 1, 72, 72).isEmpty());
}

TEST(PrintJobTest, ARecordingOfPreviewPagesCanBeStopped) {
  // Enough pages that the first progress report comes long before the last page.
  constexpr int kPages = 5000;
  const TkvDocumentSource source = SourceOf(TextPages(kPages));
  TkvPreviewPages pages;
  int reports = 0;
  ASSERT_EQ(pages.Record(source, kPages, 72, 72,
                         [&](int recorded, int all) {
                           EXPECT_EQ(all, kPages);
                           EXPECT_LE(recorded, kPages);
                           return ++reports < 1;
                         }),
            QString());
  EXPECT_EQ(reports, 1);
  // Stopped before its last page (on a loaded machine perhaps before its first).
  EXPECT_TRUE(pages.Stopped());
  EXPECT_THROW(pages.Recording(kPages), std::runtime_error);
  // A recording that runs to its end is not stopped.
  ASSERT_EQ(pages.Record(source, 2, 72, 72, [](int, int) { return true; }), QString());
  EXPECT_FALSE(pages.Stopped());
  EXPECT_NO_THROW(pages.Recording(2));
}
