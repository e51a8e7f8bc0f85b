#include "kvRenderScheduler.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

#include "kvRenderClient.h"
#include "kvRenderWorker.h"

namespace {

// Worker threads whose scheduler went away while they finished a page: they end on their
// own, and are joined once they have (at the next retirement) or as the application closes,
// before anything they use is gone. Joining is what makes everything a worker did visible to
// the thread that goes on, thread checkers included. The list is never destroyed, so that a
// process ending without its application object does not trip over threads still running.
std::vector<TkvPaintThread>& RetiredThreads() {
  static auto* threads = new std::vector<TkvPaintThread>();
  return *threads;
}

void JoinRetiredThreads(bool all) {
  auto& threads = RetiredThreads();
  for (auto it = threads.begin(); it != threads.end();) {
    if (all || it->Ended()) {
      it->Join();
      it = threads.erase(it);
    } else {
      ++it;
    }
  }
}

void WaitForRetiredThreads() {
  JoinRetiredThreads(true);
}

void Retire(TkvPaintThread thread) {
  static bool registered = false;
  if (!QCoreApplication::instance()) {
    thread.Join();
    return;
  }
  if (!registered) {
    qAddPostRoutine(WaitForRetiredThreads);
    registered = true;
  }
  JoinRetiredThreads(false);
  RetiredThreads().push_back(std::move(thread));
}

}  // namespace

int TkvRenderScheduler::DefaultWorkerCount() {
  return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

TkvRenderScheduler::TkvRenderScheduler(int workerCount, QObject* parent)
    : QObject(parent), FWorkerCount(std::max(1, workerCount)) {}

TkvRenderScheduler::~TkvRenderScheduler() {
  for (auto& worker : FWorkers) {
    QObject::disconnect(worker->Worker, nullptr, this, nullptr);
    worker->Worker->Stop();
    Retire(std::move(worker->Thread));
  }
}

void TkvRenderScheduler::SetSource(const TkvDocumentSource& source) {
  FSource = std::make_shared<const TkvDocumentSource>(source);
  ++FEpoch;
  FWaiting.clear();
  for (auto& worker : FWorkers) worker->Client = nullptr;
}

void TkvRenderScheduler::Request(TkvRenderClient* client) {
  if (std::find(FWaiting.begin(), FWaiting.end(), client) == FWaiting.end()) {
    FWaiting.push_back(client);
  }
  Dispatch();
}

void TkvRenderScheduler::Withdraw(TkvRenderClient* client) {
  FWaiting.erase(std::remove(FWaiting.begin(), FWaiting.end(), client), FWaiting.end());
  for (auto& worker : FWorkers) {
    if (worker->Client == client) worker->Client = nullptr;
  }
}

bool TkvRenderScheduler::Idle() const {
  return FWaiting.empty() &&
         std::none_of(FWorkers.begin(), FWorkers.end(), [](const auto& w) { return w->Busy; });
}

TkvRenderScheduler::TWorker* TkvRenderScheduler::FreeWorker() {
  for (auto& worker : FWorkers) {
    if (!worker->Busy) return worker.get();
  }
  if (static_cast<int>(FWorkers.size()) >= FWorkerCount) return nullptr;
  // Threads start when first needed, so that a viewer without a document costs none.
  auto worker = std::make_unique<TWorker>();
  TkvRenderWorker* own = worker->Worker = new TkvRenderWorker();
  TWorker* raw = worker.get();
  QObject::connect(
      own, &TkvRenderWorker::Finished, this, [this, raw] { Collect(*raw); }, Qt::QueuedConnection);
  // The worker, and the document instance it holds, end on their own thread.
  worker->Thread = TkvPaintThread([own] {
    own->Run();
    delete own;
  });
  FWorkers.push_back(std::move(worker));
  return raw;
}

TkvRenderClient* TkvRenderScheduler::NearestClient() {
  auto nearest = std::min_element(
      FWaiting.begin(), FWaiting.end(),
      [](TkvRenderClient* a, TkvRenderClient* b) { return a->Priority() < b->Priority(); });
  if (nearest == FWaiting.end()) return nullptr;
  TkvRenderClient* client = *nearest;
  FWaiting.erase(nearest);
  return client;
}

void TkvRenderScheduler::Dispatch() {
  while (!FWaiting.empty()) {
    TWorker* worker = FreeWorker();
    if (!worker) return;
    TkvRenderClient* client = NearestClient();
    std::optional<TkvRenderJob> job = client->TakeJob();
    if (!job) continue;
    job->Ticket = ++FNextTicket;
    job->Epoch = FEpoch;
    job->Source = FSource;
    worker->Busy = true;
    worker->Client = client;
    worker->Worker->Submit(std::move(*job));
  }
}

void TkvRenderScheduler::Collect(TWorker& worker) {
  std::optional<TkvRenderResult> result = worker.Worker->TakeResult();
  TkvRenderClient* client = std::exchange(worker.Client, nullptr);
  worker.Busy = false;
  if (result && client && result->Epoch == FEpoch) client->Deliver(std::move(*result));
  Dispatch();
  if (Idle()) emit OnIdle();
}
