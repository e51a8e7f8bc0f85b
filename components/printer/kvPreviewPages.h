#pragma once

#include <QString>

#include <map>
#include <memory>
#include <string>

#include "kvDocumentSource.h"

class TkvDataStream;
class TkvMemoryDataStream;

// The recordings of every page of a document for a print preview. A preview asks for its
// pages inside a signal on the user interface's thread and takes them as soon as it returns,
// so they are made beforehand: on a thread of their own, with a document instance of their
// own, while the calling thread keeps handling its events (all but user input, which could
// start a second preview meanwhile). The preview then only plays them.
class TkvPreviewPages {
 public:
  TkvPreviewPages();
  ~TkvPreviewPages();
  TkvPreviewPages(const TkvPreviewPages&) = delete;
  TkvPreviewPages& operator=(const TkvPreviewPages&) = delete;

  // Records pages 1 to pageCount of source at dpiX by dpiY and returns once they are done.
  // Empty when it worked, else why the document could not be read again. A page that cannot
  // be recorded is no failure here: asking for it later gives its reason.
  QString Record(const TkvDocumentSource& source, int pageCount, double dpiX, double dpiY);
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
};
