#include "kvTextSearchJob.h"

#include <exception>
#include <memory>

#include "document/PDDocument.h"
#include "kvCstPDFDoc.h"

namespace {

TkvSearchPageResult Failure(int pageNo, int lastPageNo, int pageCount, std::string reason) {
  TkvSearchPageResult result;
  result.PageNo = pageNo;
  result.LastPageNo = lastPageNo;
  result.PageCount = pageCount;
  result.Failure = reason.empty() ? std::string("unknown error") : std::move(reason);
  return result;
}

}  // namespace

TkvTextSearchJob::TkvTextSearchJob(TkvDocumentSource source, std::u16string query, int options)
    : FSource(std::move(source)), FQuery(std::move(query)), FOptions(options) {}

void TkvTextSearchJob::Run(const TkvStopped& stopped, const TkvDeliver& deliver) const {
  // A search stopped while it waited for a thread does not open the document at all.
  if (stopped()) return;
  TkvCustomPDFDocument document;
  std::string reason;
  try {
    if (!FSource.Empty()) document.LoadFromSource(FSource);
  } catch (const std::exception& error) {
    reason = error.what();
  }
  if (!document.IsLoaded()) {
    deliver(Failure(0, 0, 0,
                    "the document could not be opened for searching" +
                        (reason.empty() ? std::string() : ": " + reason)));
    return;
  }
  const int pageCount = document.PageCount();
  for (int pageNo = 1; pageNo <= pageCount; ++pageNo) {
    if (stopped()) return;
    // A page tree may claim more pages than it holds: the first missing page is the end of
    // those it holds, and one report covers the rest rather than one per claimed page.
    if (!document.Document()->Page(pageNo)) {
      deliver(Failure(pageNo, pageCount, pageCount, "the page is not in the document"));
      return;
    }
    TkvSearchPageResult result;
    result.PageNo = result.LastPageNo = pageNo;
    result.PageCount = pageCount;
    try {
      document.SearchPage(pageNo, FQuery, result.Hits, FOptions);
    } catch (const std::exception& error) {
      result = Failure(pageNo, pageNo, pageCount, error.what());
    } catch (...) {
      result = Failure(pageNo, pageNo, pageCount, "");
    }
    deliver(std::move(result));
  }
}
