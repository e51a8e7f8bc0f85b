#include "kvPrintWorker.h"

#include <QCoreApplication>

#include <exception>
#include <memory>

#include "kvPDFDoc.h"
#include "kvPrintJob.h"

TkvPrintWorker::TkvPrintWorker(TkvDocumentSource source, QPrinter& printer,
                               const TkvPrintOrder& order, TCallbacks callbacks)
    : FSource(std::move(source)),
      FPrinter(&printer),
      FOrder(order),
      FCallbacks(std::move(callbacks)),
      FThread([this] { Run(); }) {}

TkvPrintWorker::~TkvPrintWorker() {
  Cancel();
  FThread.join();
}

void TkvPrintWorker::Run() {
  bool printed = false;
  const QString error = PrintOnce(printed);
  if (FCallbacks.Finished) FCallbacks.Finished(printed, error);
}

QString TkvPrintWorker::PrintOnce(bool& printed) {
  // The job's own instance goes before Finished is called, on the thread that used it.
  auto document = std::make_unique<TkvPDFDocument>();
  try {
    if (FSource.Empty() || !document->LoadFromSource(FSource)) {
      return QCoreApplication::translate("TkvPDFPrinter", "the document could not be read again");
    }
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
  TkvPrintJob job(*document, *FPrinter, FOrder);
  const QString error = job.Run([this](int64_t done, int64_t sheets) {
    if (FCancelled.load(std::memory_order_relaxed)) return false;
    if (FCallbacks.Progress) FCallbacks.Progress(done, sheets);
    return true;
  });
  printed = error.isEmpty() && !job.Stopped();
  return error;
}
