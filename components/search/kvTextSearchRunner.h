#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "kvDocumentSource.h"
#include "kvSearchPageResult.h"
#include "kvTextSearchJob.h"

// Runs text searches off the user interface thread, on a thread of its own (started with the
// first search) that opens a document instance of its own for each search. Each page's result
// crosses back under the runner's mutex; a queued call only wakes the runner's side, which
// hands on the results of the search under way and drops those of searches stopped since.
// Starting and stopping never wait for the thread; the runner going away waits for the page
// under way at the most.
class TkvTextSearchRunner : public QObject {
  Q_OBJECT

 public:
  explicit TkvTextSearchRunner(QObject* parent = nullptr);
  ~TkvTextSearchRunner() override;

  // Stops a search under way and starts a new one.
  void Start(const TkvDocumentSource& source, const std::u16string& query, int options);
  // No more results of the search under way come; its thread leaves it after the page it is
  // searching.
  void Stop();
  bool Running() const { return FRunning; }

 signals:
  // One page searched (or not searchable), in page order.
  void OnPage(const TkvSearchPageResult& page);
  // The last page was searched (not raised after Stop).
  void OnFinished();

 private:
  struct TPending {
    uint64_t Run = 0;
    TkvTextSearchJob Job;
  };
  struct TDelivery {
    uint64_t Run = 0;
    // Empty: the search's end.
    std::optional<TkvSearchPageResult> Page;
  };

  // The thread's body: searches, one after another, until the runner goes.
  void Work();
  void Deliver(TDelivery delivery);
  // The user interface thread's side: hands on what came.
  void Collect();

  std::mutex FMutex;
  std::condition_variable FWake;
  std::optional<TPending> FPending;
  std::deque<TDelivery> FDelivered;
  bool FCollectPosted = false;
  bool FQuitting = false;
  // The number of the search wanted now; a search whose number differs stops.
  std::atomic<uint64_t> FWanted{0};
  bool FRunning = false;
  std::thread FThread;
};
