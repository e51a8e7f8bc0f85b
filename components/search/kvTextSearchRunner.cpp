#include "kvTextSearchRunner.h"

#include <QThreadPool>

#include <atomic>
#include <mutex>

#include "kvTextSearchJob.h"

// What a worker and its runner share. The worker posts only while the runner listens: the
// runner stops listening under the lock, so that it may go away at once afterwards.
struct TkvTextSearchRunner::TChannel {
  uint64_t Run = 0;
  std::atomic<bool> Stopped{false};
  std::mutex Mutex;
  TkvTextSearchRunner* Receiver = nullptr;

  void Post(TkvSearchPageResult&& page, bool last) {
    std::lock_guard lock(Mutex);
    if (!Receiver) return;
    auto shared = std::make_shared<TkvSearchPageResult>(std::move(page));
    TkvTextSearchRunner* receiver = Receiver;
    const uint64_t run = Run;
    QMetaObject::invokeMethod(
        receiver, [receiver, run, shared, last] { receiver->Receive(run, *shared, last); },
        Qt::QueuedConnection);
  }

  void Detach() {
    {
      std::lock_guard lock(Mutex);
      Receiver = nullptr;
    }
    Stopped.store(true, std::memory_order_relaxed);
  }
};

TkvTextSearchRunner::TkvTextSearchRunner(QObject* parent) : QObject(parent) {}

TkvTextSearchRunner::~TkvTextSearchRunner() {
  Stop();
}

void TkvTextSearchRunner::Start(const TkvDocumentSource& source, const std::u16string& query,
                                int options) {
  Stop();
  auto channel = std::make_shared<TChannel>();
  channel->Run = ++FRuns;
  channel->Receiver = this;
  FChannel = channel;
  TkvTextSearchJob job(source, query, options);
  QThreadPool::globalInstance()->start([channel, job = std::move(job)] {
    job.Run(channel->Stopped,
            [&channel](TkvSearchPageResult&& page) { channel->Post(std::move(page), false); });
    channel->Post(TkvSearchPageResult(), true);
  });
}

void TkvTextSearchRunner::Stop() {
  if (!FChannel) return;
  FChannel->Detach();
  FChannel.reset();
}

void TkvTextSearchRunner::Receive(uint64_t run, TkvSearchPageResult& page, bool last) {
  // Calls posted before a stop or by an earlier search arrive after it: they are dropped.
  if (!FChannel || FChannel->Run != run) return;
  if (last) {
    FChannel.reset();
    emit OnFinished();
    return;
  }
  emit OnPage(page);
}
