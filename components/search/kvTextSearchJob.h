#pragma once

#include <functional>
#include <string>

#include "kvDocumentSource.h"
#include "kvSearchPageResult.h"

// One search of a document's text, page after page, on a document instance of its own opened
// from a source, so that it may run on any thread. A page that cannot be searched is reported
// and skipped; the search goes on with the next page.
class TkvTextSearchJob {
 public:
  using TkvDeliver = std::function<void(TkvSearchPageResult&& page)>;
  using TkvStopped = std::function<bool()>;

  TkvTextSearchJob(TkvDocumentSource source, std::u16string query, int options);

  // Searches every page, handing each page's result to deliver, until the pages end or
  // stopped says so (asked before the document is opened and before each page).
  void Run(const TkvStopped& stopped, const TkvDeliver& deliver) const;

 private:
  TkvDocumentSource FSource;
  std::u16string FQuery;
  int FOptions;
};
