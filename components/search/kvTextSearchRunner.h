#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

#include "kvDocumentSource.h"
#include "kvSearchPageResult.h"

// Runs text searches off the user interface thread: each search goes to a thread of the
// application's pool with a document instance of its own, opened from the source, and each
// page's result comes back as a queued call into the thread that owns the runner. Stopping
// never waits for the worker: it stops listening and the worker ends after the page under way;
// the application waits for its pool as it closes.
class TkvTextSearchRunner : public QObject {
  Q_OBJECT

 public:
  explicit TkvTextSearchRunner(QObject* parent = nullptr);
  ~TkvTextSearchRunner() override;

  // Stops a search under way and starts a new one.
  void Start(const TkvDocumentSource& source, const std::u16string& query, int options);
  // No more results of the search under way come.
  void Stop();
  bool Running() const { return FChannel != nullptr; }

 signals:
  // One page searched (or not searchable), in page order.
  void OnPage(const TkvSearchPageResult& page);
  // The last page was searched (not raised after Stop).
  void OnFinished();

 private:
  struct TChannel;

  void Receive(uint64_t run, TkvSearchPageResult& page, bool last);

  std::shared_ptr<TChannel> FChannel;
  uint64_t FRuns = 0;
};
