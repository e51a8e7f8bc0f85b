#pragma once

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "kvRenderJob.h"

class TkvPDFDocument;

// Renders on a thread of its own with its own document instance, opened from the job's
// source: one job at a time, handed over and back under a lock, with a queued signal as the
// wake-up call back. The thread runs Run and nothing else, so it needs no event loop, and
// everything it shares with the user interface thread goes through the lock. The object
// itself belongs to the user interface thread's side (it receives no events) and is deleted
// by its thread after Run.
class TkvRenderWorker : public QObject {
  Q_OBJECT

 public:
  TkvRenderWorker();
  ~TkvRenderWorker() override;

  // Any thread: hands a job over; Finished follows once it is done.
  void Submit(TkvRenderJob job);
  // Any thread: the result of the last job, once.
  std::optional<TkvRenderResult> TakeResult();
  // Any thread: Run returns after the job under way; a job not yet started is dropped.
  void Stop();
  // The worker thread's body: jobs, one after another, until Stop.
  void Run();

  // Plays part of a recording: a picture of pictureSize device pixels turned by rotation, of
  // which the target rectangle is drawn into an image of the target's size.
  static QImage Play(TkvPDFDocument& document, const QByteArray& recording, int rotation,
                     QSize pictureSize, QRect target, double devicePixelRatio);

 signals:
  void Finished();

 private:
  TkvRenderResult Work(const TkvRenderJob& job);
  bool OpenDocument(const TkvRenderJob& job);

  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStopping = false;
  std::optional<TkvRenderJob> FJob;
  std::optional<TkvRenderResult> FResult;
  // The worker thread's own.
  std::unique_ptr<TkvPDFDocument> FDocument;
  uint64_t FEpoch = 0;
};
