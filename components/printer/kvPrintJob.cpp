/*
 * Plays a print order onto a printer as one painter session. Run checks the printer, caps its
 * resolution and opens the painter; PrintSheets walks the sheets, asking progress, fetching a
 * recording and starting new sheets; DrawPage places the recording on the paper. Exceptions raised
 * while printing sheets become the returned text. An empty text also covers a stopped job, which
 * Stopped tells apart.
 */
#include "kvPrintJob.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

#include <exception>
#include <stdexcept>

#include "kvPDFDoc.h"
#include "kvPrintPlacement.h"
#include "kvPrintRecordings.h"
#include "platform/GlyphRunFonts.h"
#include "streams/DataStream.h"

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("TkvPDFPrinter", text);
}

}  // namespace

TkvPrintJob::TkvPrintJob(TkvPDFDocument& document, QPrinter& printer, const TkvPrintOrder& order)
    : FDocument(&document), FPrinter(&printer), FOrder(order) {}

void TkvPrintJob::LimitResolution(QPrinter& printer) {
  // A 1200 dpi printer drops to 600; a 300 dpi one keeps its own.
  if (printer.resolution() > kMaxResolution) printer.setResolution(kMaxResolution);
}

QString TkvPrintJob::Run(const TProgress& progress) {
  QPrinter& printer = *FPrinter;
  FStopped = false;
  if (!printer.isValid()) return Tr("no printer is available");
  // Must come before begin: QPrinter does not change its resolution while a job is active, and
  // PrintSheets takes the recordings' dpi from the printer.
  LimitResolution(printer);
  // The printer embeds the fonts of the text as the job ends: they outlive the painter.
  TkvGlyphRunFonts fonts;
  QPainter painter;
  if (!painter.begin(&printer)) return Tr("the printer could not start the job");
  // Held until the painter has ended, so a failed job is closed too; this reason then wins over
  // the printer's state.
  const QString failure = PrintSheets(painter, fonts, progress);
  // The sheets sent before a failure stay in the job.
  const bool ended = painter.end();
  if (!failure.isEmpty()) return failure;
  if (!ended || printer.printerState() == QPrinter::Error) {
    return Tr("the printer could not finish the job");
  }
  return {};
}

QString TkvPrintJob::PrintSheets(QPainter& painter, TkvGlyphRunFonts& fonts,
                                 const TProgress& progress) {
  TkvPrintRecordings recordings(*FDocument, FPrinter->logicalDpiX(), FPrinter->logicalDpiY());
  // Recordings set beforehand take precedence; the local cache then renders nothing.
  const TRecordings recordingOf =
      FRecordings ? FRecordings : [&recordings](int page) -> TkvDataStream& {
    return recordings.Recording(page);
  };
  const int64_t sheets = FOrder.Sheets();
  TkvDataStream* recording = nullptr;
  int recordedPage = 0;
  try {
    for (int64_t sheet = 0; sheet < sheets; ++sheet) {
      if (progress && !progress(sheet, sheets)) {
        FStopped = true;
        return {};
      }
      // A page's copies in a row are played from one recording, whatever the budget. A page
      // that cannot be recorded ends the job before its sheet is begun.
      const int page = FOrder.PageOfSheet(sheet);
      if (!recording || page != recordedPage) recording = &recordingOf(page);
      recordedPage = page;
      // begin already opened the first sheet, so three sheets take two newPage calls.
      if (sheet > 0 && !FPrinter->newPage()) {
        throw std::runtime_error("the printer could not start a new sheet");
      }
      DrawPage(painter, fonts, *recording, page);
    }
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}

void TkvPrintJob::DrawPage(QPainter& painter, TkvGlyphRunFonts& fonts, TkvDataStream& recording,
                           int pageNo) {
  double width = 0, height = 0;
  FDocument->GetPageSize(pageNo, TkvMeasurementUnit::muPoints, width, height);
  const QRect printable = FPrinter->pageLayout().paintRectPixels(FPrinter->resolution());
  // With psNone, a 612 by 792 point page at 600 dpi gets a 5100 by 6600 target at the origin;
  // other scaling centres it in the printable area.
  const TkvPrintPlacement placement = TkvPrintPlacement::Place(
      QSizeF(width, height), printable.size(), FPrinter->logicalDpiX(), FPrinter->logicalDpiY(),
      FOrder.Scaling, FOrder.AutoRotate, printable.width() > printable.height());
  painter.save();
  painter.resetTransform();
  painter.translate(placement.Target().topLeft());
  FDocument->DrawPageMetafile(painter, recording, placement.Rotation(), placement.Target().width(),
                              placement.Target().height(), &fonts);
  painter.restore();
}
