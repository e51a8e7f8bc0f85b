/*
 * Hands searches to one worker thread and brings their results back to the runner's own thread.
 * Start and Stop change FWanted; Work, Deliver and Collect compare it with a search's run number
 * to abandon or drop what is out of date. FPending and FDelivered are touched under FMutex, while
 * FRunning belongs to the runner's thread.
 */
#include "kvTextSearchRunner.h"

TkvTextSearchRunner::TkvTextSearchRunner(QObject* parent) : QObject(parent) {}

TkvTextSearchRunner::~TkvTextSearchRunner() {
  if (!FThread.joinable()) return;
  {
    std::lock_guard lock(FMutex);
    FQuitting = true;
    // The changed number makes the job under way stop at its next check, which keeps the join
    // short.
    ++FWanted;
    FWake.notify_one();
  }
  FThread.join();
}

void TkvTextSearchRunner::Start(const TkvDocumentSource& source, const std::u16string& query,
                                int options) {
  {
    std::lock_guard lock(FMutex);
    FPending = TPending{++FWanted, TkvTextSearchJob(source, query, options)};
    FWake.notify_one();
  }
  FRunning = true;
  if (!FThread.joinable()) FThread = std::thread(&TkvTextSearchRunner::Work, this);
}

void TkvTextSearchRunner::Stop() {
  std::lock_guard lock(FMutex);
  FPending.reset();
  ++FWanted;
  FRunning = false;
}

void TkvTextSearchRunner::Work() {
  while (true) {
    std::optional<TPending> pending;
    {
      std::unique_lock lock(FMutex);
      FWake.wait(lock, [this] { return FQuitting || FPending; });
      if (FQuitting) return;
      // exchange leaves FPending empty; a plain move would leave it engaged and the loop would run
      // again.
      pending = std::exchange(FPending, std::nullopt);
    }
    const uint64_t run = pending->Run;
    pending->Job.Run([this, run] { return FWanted.load() != run; },
                     [this, run](TkvSearchPageResult&& page) {
                       Deliver({run, std::move(page)});
                     });
    Deliver({run, std::nullopt});
  }
}

void TkvTextSearchRunner::Deliver(TDelivery delivery) {
  std::lock_guard lock(FMutex);
  // A stopped search's results would only be dropped.
  if (FWanted.load() != delivery.Run) return;
  FDelivered.push_back(std::move(delivery));
  if (FCollectPosted) return;
  FCollectPosted = true;
  QMetaObject::invokeMethod(this, &TkvTextSearchRunner::Collect, Qt::QueuedConnection);
}

void TkvTextSearchRunner::Collect() {
  std::deque<TDelivery> delivered;
  {
    std::lock_guard lock(FMutex);
    // Swapping lets the signals go out without the mutex, so handlers may call Start or Stop.
    delivered.swap(FDelivered);
    FCollectPosted = false;
  }
  for (TDelivery& delivery : delivered) {
    // A handler may have stopped this search, or started another.
    if (!FRunning || delivery.Run != FWanted.load()) continue;
    if (!delivery.Page) {
      FRunning = false;
      emit OnFinished();
      continue;
    }
    emit OnPage(*delivery.Page);
  }
}
