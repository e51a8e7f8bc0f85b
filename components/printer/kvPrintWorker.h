#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "kvDocumentSource.h"
#include "kvPrintOrder.h"

class QPrinter;

// Runs one print job on a thread of its own, with a document instance of its own opened from
// the printed document's source, so that the thread that started it (the user interface's)
// neither records nor plays a page. It reports through callbacks called on its thread; the
// caller turns them into queued signals. The printer is the worker's until Finished was
// called.
class TkvPrintWorker {
 public:
  struct TCallbacks {
    // Before each sheet: the sheets printed so far and the sheets in all.
    std::function<void(int64_t printed, int64_t sheets)> Progress;
    // The last call: whether every sheet printed, and why not when the job failed (empty when
    // it was cancelled).
    std::function<void(bool printed, const QString& error)> Finished;
  };

  TkvPrintWorker(TkvDocumentSource source, QPrinter& printer, const TkvPrintOrder& order,
                 TCallbacks callbacks);
  // Cancels the job and waits for it to end: at most the sheet under way is finished.
  ~TkvPrintWorker();
  TkvPrintWorker(const TkvPrintWorker&) = delete;
  TkvPrintWorker& operator=(const TkvPrintWorker&) = delete;

  // Any thread: the job stops before its next sheet (the sheets printed stay in it).
  void Cancel() { FCancelled.store(true, std::memory_order_relaxed); }

 private:
  void Run();
  // The job's outcome: empty when it printed or was cancelled, else why it failed.
  QString PrintOnce(bool& printed);

  TkvDocumentSource FSource;
  QPrinter* FPrinter;
  TkvPrintOrder FOrder;
  TCallbacks FCallbacks;
  std::atomic<bool> FCancelled{false};
  // Started last, once everything it reads is in place.
  std::thread FThread;
};
