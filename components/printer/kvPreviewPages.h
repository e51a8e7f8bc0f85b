#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "kvDocumentSource.h"

class TkvDataStream;
class TkvMemoryDataStream;

// The recordings of every page of a document for a print preview. A preview asks for its
// pages inside a signal on the user interface's thread and takes them as soon as it returns,
// so they are made beforehand: on a thread of their own, with a document instance of their
// own, while the calling thread keeps handling its events (the caller holds off user input
// that could start something else meanwhile). The preview then only plays them.
class TkvPreviewPages {
 public:
  // Called on the calling thread every kProgressInterval ms while pages are recorded, with
  // the pages recorded so far and the pages in all; false stops the recording.
  using TProgress = std::function<bool(int recorded, int pages)>;
  static constexpr int kProgressInterval = 100;

  TkvPreviewPages();
  ~TkvPreviewPages();
  TkvPreviewPages(const TkvPreviewPages&) = delete;
  TkvPreviewPages& operator=(const TkvPreviewPages&) = delete;

  // Records pages 1 to pageCount of source at dpiX by dpiY and returns once they are done or
  // progress stopped them. Empty when it worked or was stopped, else why the document could
  // not be read again. A page that cannot be recorded is no failure here: asking for it later
  // gives its reason.
  QString Record(const TkvDocumentSource& source, int pageCount, double dpiX, double dpiY,
                 const TProgress& progress = {});
  // The last recording was stopped by its progress before its last page.
  bool Stopped() const { return FStopped; }
  // The recording of page pageNo, rewound. Throws std::runtime_error with the reason when the
  // page was not recorded.
  TkvDataStream& Recording(int pageNo);

 private:
  struct TPage {
    std::unique_ptr<TkvMemoryDataStream> Recording;
    std::string Error;
  };
  // The worker's part: the pages, or why the document could not be read.
  QString RecordPages(const TkvDocumentSource& source, int pageCount, double dpiX, double dpiY);

  std::map<int, TPage> FPages;
  // Shared with the worker while it records.
  std::atomic<int> FRecorded{0};
  std::atomic<bool> FStop{false};
  bool FStopped = false;
};
