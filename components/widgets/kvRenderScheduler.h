#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

#include "kvDocumentSource.h"
#include "kvPaintThread.h"

class TkvRenderClient;
class TkvRenderWorker;

// Hands page work to render workers, each on a thread of its own (one of Qt's pool, see
// TkvPaintThread) with its own document instance, so that the thread it lives on (the user
// interface's) never waits for a page. Clients ask for work; whenever a worker is free the
// scheduler takes the job of the client that is nearest to the view, so work for pages that
// have left the view is never started, and results for clients that have gone or for an older
// document are dropped.
class TkvRenderScheduler : public QObject {
  Q_OBJECT

 public:
  // One worker per processor but one, at least one and at most four.
  static int DefaultWorkerCount();

  explicit TkvRenderScheduler(int workerCount = DefaultWorkerCount(), QObject* parent = nullptr);
  // Does not wait for a worker in the middle of a page: its thread ends on its own, and is
  // joined once it has, or when the application closes.
  ~TkvRenderScheduler() override;

  // The document to render from now on (an empty source: none). Waiting requests are dropped.
  void SetSource(const TkvDocumentSource& source);
  // client wants work; asked again it keeps its place.
  void Request(TkvRenderClient* client);
  // client goes: it is not asked again and gets no results.
  void Withdraw(TkvRenderClient* client);
  // Nothing is waiting and no worker is busy.
  bool Idle() const;
  int WorkerCount() const { return FWorkerCount; }

 signals:
  // The last piece of work was delivered and nothing waits.
  void OnIdle();

 private:
  struct TWorker {
    // Lives on Thread and deletes itself there when stopped.
    TkvRenderWorker* Worker = nullptr;
    TkvPaintThread Thread;
    bool Busy = false;
    TkvRenderClient* Client = nullptr;  // null once the client withdrew
  };

  void Dispatch();
  TWorker* FreeWorker();
  TkvRenderClient* NearestClient();
  void Collect(TWorker& worker);

  int FWorkerCount;
  std::vector<std::unique_ptr<TWorker>> FWorkers;
  std::vector<TkvRenderClient*> FWaiting;
  std::shared_ptr<const TkvDocumentSource> FSource;
  uint64_t FEpoch = 0;
  uint64_t FNextTicket = 0;
};
