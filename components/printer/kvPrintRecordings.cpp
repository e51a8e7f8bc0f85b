/*
 * Renders pages into memory on demand and serves repeats from a map while the byte budget lasts.
 */
#include "kvPrintRecordings.h"

#include "kvPDFDoc.h"
#include "streams/MemoryDataStream.h"

TkvPrintRecordings::TkvPrintRecordings(TkvPDFDocument& document, double dpiX, double dpiY,
                                       int64_t budget)
    : FDocument(&document), FDpiX(dpiX), FDpiY(dpiY), FBudget(budget) {}

TkvPrintRecordings::~TkvPrintRecordings() = default;

TkvDataStream& TkvPrintRecordings::Recording(int pageNo) {
  if (auto kept = FKept.find(pageNo); kept != FKept.end()) {
    kept->second->Seek(0, TkvSeekOrigin::soBeginning);
    return *kept->second;
  }
  auto recording = std::make_unique<TkvMemoryDataStream>();
  FDocument->RenderPageToMetafile(*recording, pageNo, FDpiX, FDpiY, true);
  ++FRenders;
  // Tested per page, so with 60 MB of 64 kept, a 10 MB page is not kept but a later 3 MB one is.
  if (FKeptBytes + recording->Size() <= FBudget) {
    FKeptBytes += recording->Size();
    return *FKept.emplace(pageNo, std::move(recording)).first->second;
  }
  // Frees the previous page beyond the budget, which ends the life of the reference returned for
  // it.
  FLatest = std::move(recording);
  return *FLatest;
}
