#include "kvPDFPrinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "kvAdvancedPrinterSettings.h"
#include "kvPDFDoc.h"
#include "kvPrintPlacement.h"
#include "kvPrintRecordings.h"
#include "kvPrinterCapabilities.h"
#include "streams/DataStream.h"

struct TkvPDFPrinter::TJob {
  TJob(QPrinter& printer, TkvPDFDocument& document)
      : Printer(&printer), Recordings(document, printer.logicalDpiX(), printer.logicalDpiY()) {}

  QPrinter* Printer;
  QPainter Painter;
  TkvPrintRecordings Recordings;
  int Sheets = 0;
};

namespace {

QAbstractPrintDialog::PrintRange DialogRange(TkvPrintRange range) {
  switch (range) {
    case TkvPrintRange::prSelection:
      return QAbstractPrintDialog::Selection;
    case TkvPrintRange::prPageNums:
      return QAbstractPrintDialog::PageRange;
    case TkvPrintRange::prAllPages:
      break;
  }
  return QAbstractPrintDialog::AllPages;
}

TkvPrintRange ComponentRange(QAbstractPrintDialog::PrintRange range) {
  switch (range) {
    case QAbstractPrintDialog::Selection:
      return TkvPrintRange::prSelection;
    case QAbstractPrintDialog::PageRange:
      return TkvPrintRange::prPageNums;
    default:
      return TkvPrintRange::prAllPages;
  }
}

QAbstractPrintDialog::PrintDialogOptions DialogOptions(TkvPrintDialogOptions options) {
  QAbstractPrintDialog::PrintDialogOptions result;
  result.setFlag(QAbstractPrintDialog::PrintToFile,
                 !options.testFlag(TkvPrintDialogOption::poDisablePrintToFile));
  result.setFlag(QAbstractPrintDialog::PrintPageRange,
                 options.testFlag(TkvPrintDialogOption::poPageNums));
  result.setFlag(QAbstractPrintDialog::PrintSelection,
                 options.testFlag(TkvPrintDialogOption::poSelection));
  result.setFlag(QAbstractPrintDialog::PrintShowPageSize);
  result.setFlag(QAbstractPrintDialog::PrintCollateCopies);
  return result;
}

}  // namespace

TkvPDFPrinter::TkvPDFPrinter(QObject* parent)
    : QObject(parent), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  FCapabilities = std::make_unique<TkvPrinterCapabilities>(*FPrinter);
  FAdvancedSettings = std::make_unique<TkvAdvancedPrinterSettings>(*FPrinter, *FCapabilities);
}

TkvPDFPrinter::~TkvPDFPrinter() {
  if (FPDFDocument) FPDFDocument->RemoveViewer(this);
}

QString TkvPDFPrinter::About() const {
  return QStringLiteral("Orvex PDF printer component");
}

void TkvPDFPrinter::SetPDFDocument(TkvCustomPDFDocument* document) {
  if (FPDFDocument) FPDFDocument->RemoveViewer(this);
  FPDFDocument = document;
  if (!FPDFDocument) return;
  FPDFDocument->AddViewer(this);
  if (FPDFDocument->IsLoaded()) {
    FMinPage = 1;
    FMaxPage = FPDFDocument->PageCount();
  }
}

void TkvPDFPrinter::DocumentMessage(int message, TkvCustomPDFDocument& document) {
  if (&document != FPDFDocument) return;
  if (message == TkvCustomPDFDocument::CM_KV_DOCUMENT_DESTROYING) {
    FPDFDocument->RemoveViewer(this);
    FPDFDocument = nullptr;
  }
}

TkvPDFDocument* TkvPDFPrinter::LoadedDocument() const {
  auto* document = dynamic_cast<TkvPDFDocument*>(FPDFDocument);
  return document && document->IsLoaded() ? document : nullptr;
}

QString TkvPDFPrinter::JobTitle() const {
  if (!FTitle.isEmpty()) return FTitle;
  if (!FPDFDocument) return kJobTitlePrefix;
  if (TkvPDFInfo* info = FPDFDocument->IsLoaded() ? FPDFDocument->DocInfo() : nullptr) {
    const std::u16string title = info->Title();
    if (!title.empty()) return QString::fromStdU16String(title);
  }
  return kJobTitlePrefix + QFile::decodeName(QByteArray::fromStdString(FPDFDocument->Filename()));
}

void TkvPDFPrinter::ClampRange(int& fromPage, int& toPage, int pageCount) {
  if (toPage < fromPage) fromPage = toPage;
  // Page 0 is no page either: it moves to 1 like the negative numbers.
  fromPage = std::clamp(fromPage, 1, std::max(pageCount, 1));
  toPage = std::clamp(toPage, 1, std::max(pageCount, 1));
}

bool TkvPDFPrinter::Execute() {
  FPrinter->setCopyCount(std::max(FCopies, 1));
  FPrinter->setCollateCopies(FCollate);
  FPrinter->setPrintRange(static_cast<QPrinter::PrintRange>(DialogRange(FPrintRange)));
  const bool rangeFits =
      FMinPage <= FFromPage && FFromPage <= FToPage && FToPage <= FMaxPage && FFromPage > 0;
  FPrinter->setFromTo(rangeFits ? FFromPage : 0, rangeFits ? FToPage : 0);
  if (!(FDialogHandler ? FDialogHandler(*this, *FPrinter) : RunPrintDialog())) return false;
  FCopies = FPrinter->copyCount();
  FCollate = FPrinter->collateCopies();
  FPrintRange =
      ComponentRange(static_cast<QAbstractPrintDialog::PrintRange>(FPrinter->printRange()));
  if (FPrintRange == TkvPrintRange::prPageNums) {
    FFromPage = FPrinter->fromPage();
    FToPage = FPrinter->toPage();
  }
  FAdvancedSettings->ReadOrientation();
  return true;
}

bool TkvPDFPrinter::RunPrintDialog() {
  QPrintDialog dialog(FPrinter.get(), qobject_cast<QWidget*>(parent()));
  dialog.setOptions(DialogOptions(FOptions));
  if (FMinPage > 0 && FMinPage <= FMaxPage) dialog.setMinMax(FMinPage, FMaxPage);
  return dialog.exec() == QDialog::Accepted;
}

bool TkvPDFPrinter::Print() {
  FLastError.clear();
  TkvPDFDocument* document = LoadedDocument();
  if (!document) return false;
  if (FShowSetupDialog && !Execute()) return false;
  const int pageCount = document->PageCount();
  if (pageCount < 1) return false;
  if (FPrintRange == TkvPrintRange::prAllPages) {
    FFromPage = 1;
    FToPage = pageCount;
  }
  ClampRange(FFromPage, FToPage, pageCount);
  FPrinter->setDocName(JobTitle());
  // The copies are printed here: the driver makes one of each sheet.
  const int copies = std::max(FCopies, 1);
  FCopies = 1;
  FPrinter->setCopyCount(1);
  return RunJob(*FPrinter, [&] {
    if (!FCollate) {
      for (int page = FFromPage; page <= FToPage; ++page) PrintSheets(page, copies);
      return;
    }
    for (int copy = 0; copy < copies; ++copy) {
      for (int page = FFromPage; page <= FToPage; ++page) PrintSheets(page, 1);
    }
  });
}

bool TkvPDFPrinter::PrintPage(int pageNo, int copies) {
  if (FJob) {
    PrintSheets(pageNo, copies);
    return true;
  }
  FLastError.clear();
  if (!LoadedDocument()) return false;
  return RunJob(*FPrinter, [&] { PrintSheets(pageNo, copies); });
}

void TkvPDFPrinter::ShowPrintPreview(QWidget* parent) {
  if (!LoadedDocument()) return;
  FPrinter->setDocName(JobTitle());
  QPrintPreviewDialog dialog(FPrinter.get(), parent);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { PaintPreview(*printer); });
  dialog.exec();
}

bool TkvPDFPrinter::PaintPreview(QPrinter& printer) {
  FLastError.clear();
  TkvPDFDocument* document = LoadedDocument();
  if (!document || document->PageCount() < 1) return false;
  int fromPage = 1, toPage = document->PageCount();
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    fromPage = printer.fromPage();
    toPage = printer.toPage();
  }
  ClampRange(fromPage, toPage, document->PageCount());
  return RunJob(printer, [&] {
    for (int page = fromPage; page <= toPage; ++page) PrintSheets(page, 1);
  });
}

bool TkvPDFPrinter::RunJob(QPrinter& printer, const std::function<void()>& body) {
  if (!printer.isValid()) return Fail(tr("no printer is available"));
  if (printer.resolution() > kMaxResolution) printer.setResolution(kMaxResolution);
  FJob = std::make_unique<TJob>(printer, *LoadedDocument());
  if (!FJob->Painter.begin(&printer)) {
    FJob.reset();
    return Fail(tr("the printer could not start the job"));
  }
  QString failure;
  try {
    body();
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  // The sheets sent before a failure stay in the job.
  const bool ended = FJob->Painter.end();
  FJob.reset();
  if (!failure.isEmpty()) return Fail(failure);
  if (!ended || printer.printerState() == QPrinter::Error) {
    return Fail(tr("the printer could not finish the job"));
  }
  return true;
}

void TkvPDFPrinter::PrintSheets(int pageNo, int copies) {
  TkvDataStream& recording = FJob->Recordings.Recording(pageNo);
  for (int copy = 0; copy < copies; ++copy) {
    if (FJob->Sheets > 0 && !FJob->Printer->newPage()) {
      throw std::runtime_error("the printer could not start a new sheet");
    }
    ++FJob->Sheets;
    DrawPage(recording, pageNo);
  }
}

void TkvPDFPrinter::DrawPage(TkvDataStream& recording, int pageNo) {
  TkvPDFDocument& document = *LoadedDocument();
  QPrinter& printer = *FJob->Printer;
  double width = 0, height = 0;
  document.GetPageSize(pageNo, TkvMeasurementUnit::muPoints, width, height);
  const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
  const TkvPrintPlacement placement = TkvPrintPlacement::Place(
      QSizeF(width, height), printable.size(), printer.logicalDpiX(), printer.logicalDpiY(),
      FScaling, FAutoRotate, printable.width() > printable.height());
  QPainter& painter = FJob->Painter;
  painter.save();
  painter.resetTransform();
  painter.translate(placement.Target().topLeft());
  document.DrawPageMetafile(painter, recording, placement.Rotation(), placement.Target().width(),
                            placement.Target().height());
  painter.restore();
}

bool TkvPDFPrinter::Fail(const QString& reason) {
  FLastError = tr("Printing failed: %1").arg(reason);
  emit OnPrintError(FLastError);
  return false;
}
