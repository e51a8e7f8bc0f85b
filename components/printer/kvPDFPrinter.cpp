#include "kvPDFPrinter.h"

#include <QFile>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>

#include "kvAdvancedPrinterSettings.h"
#include "kvPDFDoc.h"
#include "kvPreviewPages.h"
#include "kvPrintJob.h"
#include "kvPrintOrder.h"
#include "kvPrintWorker.h"
#include "kvPrinterCapabilities.h"
#include "kvUserInputHold.h"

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
  // A job still running is cancelled and waited for: it prints on this component's printer.
  FWorker.reset();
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

bool TkvPDFPrinter::PrepareOrder(TkvPrintOrder& order) {
  FLastError.clear();
  TkvPDFDocument* document = LoadedDocument();
  if (!document || FWorker) return false;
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
  order.FromPage = FFromPage;
  order.ToPage = FToPage;
  order.Copies = std::max(FCopies, 1);
  order.Collate = FCollate;
  order.Scaling = FScaling;
  order.AutoRotate = FAutoRotate;
  FCopies = 1;
  FPrinter->setCopyCount(1);
  return true;
}

bool TkvPDFPrinter::Print() {
  TkvPrintOrder order;
  return PrepareOrder(order) && RunJob(*FPrinter, order);
}

bool TkvPDFPrinter::PrintInBackground() {
  TkvPrintOrder order;
  if (!PrepareOrder(order)) return false;
  // The worker's reports come back as calls queued to this object, which are dropped with
  // it; the worker is joined before this object goes.
  TkvPrintWorker::TCallbacks callbacks;
  callbacks.Progress = [this](int64_t printed, int64_t sheets) {
    QMetaObject::invokeMethod(
        this, [this, printed, sheets] { emit OnPrintProgress(printed, sheets); },
        Qt::QueuedConnection);
  };
  callbacks.Finished = [this](bool printed, const QString& error) {
    QMetaObject::invokeMethod(
        this, [this, printed, error] { EndBackgroundJob(printed, error); }, Qt::QueuedConnection);
  };
  FWorker = std::make_unique<TkvPrintWorker>(FPDFDocument->Source(), *FPrinter, order,
                                             std::move(callbacks));
  return true;
}

void TkvPDFPrinter::CancelPrint() {
  if (FWorker) FWorker->Cancel();
}

void TkvPDFPrinter::EndBackgroundJob(bool printed, const QString& error) {
  // The thread has nothing left to do but end.
  FWorker.reset();
  if (!error.isEmpty()) Fail(error);
  emit OnPrintFinished(printed);
}

bool TkvPDFPrinter::PrintPage(int pageNo, int copies) {
  FLastError.clear();
  TkvPDFDocument* document = LoadedDocument();
  if (!document || FWorker) return false;
  TkvPrintOrder order;
  order.FromPage = order.ToPage = pageNo;
  order.Copies = std::max(copies, 1);
  order.Scaling = FScaling;
  order.AutoRotate = FAutoRotate;
  return RunJob(*FPrinter, order);
}

void TkvPDFPrinter::ShowPrintPreview(QWidget* parent) {
  TkvPDFDocument* document = LoadedDocument();
  if (!document || FPreviewPages) return;
  FLastError.clear();
  FPrinter->setDocName(JobTitle());
  TkvPrintJob::LimitResolution(*FPrinter);
  TkvPreviewPages pages;
  FPreviewPages = &pages;
  const QString failure = RecordPreviewPages(pages, *document, parent);
  if (!failure.isEmpty()) {
    Fail(failure);
  } else if (!pages.Stopped() && LoadedDocument()) {
    // (The document may have been closed while the pages were recorded.)
    QPrintPreviewDialog dialog(FPrinter.get(), parent);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PaintPreview(*printer); });
    dialog.exec();
  }
  FPreviewPages = nullptr;
}

QString TkvPDFPrinter::RecordPreviewPages(TkvPreviewPages& pages, TkvPDFDocument& document,
                                          QWidget* parent) {
  const int pageCount = document.PageCount();
  // Shown only when the recording takes a while; its Cancel button is the only input the
  // application takes meanwhile.
  QProgressDialog progress(tr("Preparing the print preview..."), tr("Cancel"), 0, pageCount,
                           parent);
  progress.setObjectName(QStringLiteral("PreviewProgress"));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(kPreviewProgressDelay);
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.setValue(0);
  TkvUserInputHold hold(&progress);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const QString failure = pages.Record(FPDFDocument->Source(), pageCount, FPrinter->logicalDpiX(),
                                       FPrinter->logicalDpiY(), [&progress](int recorded, int) {
                                         progress.setValue(recorded);
                                         return !progress.wasCanceled();
                                       });
  QGuiApplication::restoreOverrideCursor();
  return failure;
}

bool TkvPDFPrinter::PaintPreview(QPrinter& printer) {
  FLastError.clear();
  TkvPDFDocument* document = LoadedDocument();
  if (!document || document->PageCount() < 1) return false;
  TkvPrintOrder order;
  order.ToPage = document->PageCount();
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    order.FromPage = printer.fromPage();
    order.ToPage = printer.toPage();
  }
  ClampRange(order.FromPage, order.ToPage, document->PageCount());
  order.Scaling = FScaling;
  order.AutoRotate = FAutoRotate;
  return RunJob(printer, order);
}

bool TkvPDFPrinter::RunJob(QPrinter& printer, const TkvPrintOrder& order) {
  TkvPrintJob job(*LoadedDocument(), printer, order);
  if (FPreviewPages) {
    job.SetRecordings(
        [pages = FPreviewPages](int pageNo) -> TkvDataStream& { return pages->Recording(pageNo); });
  }
  const QString failure = job.Run();
  return failure.isEmpty() || Fail(failure);
}

bool TkvPDFPrinter::Fail(const QString& reason) {
  FLastError = tr("Printing failed: %1").arg(reason);
  emit OnPrintError(FLastError);
  return false;
}
