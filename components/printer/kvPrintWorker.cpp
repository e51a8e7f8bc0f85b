/*
 * Runs one print job on a thread that lives as long as the worker object, with callbacks made on
 * that thread.
 */
#include "kvPrintWorker.h"

#include <memory>

#include "kvJobDocument.h"
#include "kvPDFDoc.h"
#include "kvPrintJob.h"

// Run uses the other members, so FThread has to be initialised after them; callbacks may arrive
// before the constructor returns.
TkvPrintWorker::TkvPrintWorker(TkvDocumentSource source, QPrinter& printer,
                               const TkvPrintOrder& order, TCallbacks callbacks)
    : FSource(std::move(source)),
      FPrinter(&printer),
      FOrder(order),
      FCallbacks(std::move(callbacks)),
      FThread([this] { Run(); }) {}

// Waits for Run, including its Finished callback, so the worker must not be destroyed from inside
// a callback: a thread cannot join itself.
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
  if (QString failure = OpenJobDocument(FSource, *document); !failure.isEmpty()) return failure;
  TkvPrintJob job(*document, *FPrinter, FOrder);
  const QString error = job.Run([this](int64_t done, int64_t sheets) {
    if (FCancelled.load(std::memory_order_relaxed)) return false;
    if (FCallbacks.Progress) FCallbacks.Progress(done, sheets);
    return true;
  });
  // A cancelled job gives no error but is not printed either.
  printed = error.isEmpty() && !job.Stopped();
  return error;
}
