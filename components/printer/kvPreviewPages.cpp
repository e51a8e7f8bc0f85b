/*
 * Records a document ahead of a preview, one in-memory drawing per page. Record starts a worker
 * thread on RecordPages and spins a local event loop until it ends. The worker counts pages in
 * FRecorded; a timer on the calling thread passes that count to progress and sets FStop when the
 * answer is false. Recording then hands out the stored pages.
 */
#include "kvPreviewPages.h"

#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <stdexcept>
#include <thread>

#include "kvJobDocument.h"
#include "kvPDFDoc.h"
#include "streams/MemoryDataStream.h"

TkvPreviewPages::TkvPreviewPages() = default;

TkvPreviewPages::~TkvPreviewPages() = default;

QString TkvPreviewPages::Record(const TkvDocumentSource& source, int pageCount, double dpiX,
                                double dpiY, const TProgress& progress) {
  FPages.clear();
  FRecorded = 0;
  FStop = false;
  QEventLoop loop;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
    if (progress && !FStop && !progress(FRecorded, pageCount)) FStop = true;
  });
  ticks.start(kProgressInterval);
  QString failure;
  // The pages are this thread's again once the worker has been joined.
  std::thread worker([&] {
    failure = RecordPages(source, pageCount, dpiX, dpiY);
    // Queued, so a worker that ends before exec has begun still ends the loop; a direct quit would
    // be lost and exec would not return.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  // A stop during the last page leaves nothing out: with 10 of 10 pages recorded this is false.
  FStopped = FStop && FRecorded < pageCount;
  return failure;
}

QString TkvPreviewPages::RecordPages(const TkvDocumentSource& source, int pageCount, double dpiX,
                                     double dpiY) {
  // The instance goes on the thread that used it.
  auto document = std::make_unique<TkvPDFDocument>();
  if (QString failure = OpenJobDocument(source, *document); !failure.isEmpty()) return failure;
  for (int pageNo = 1; pageNo <= pageCount && !FStop; ++pageNo) {
    // The entry exists even if rendering fails, so Recording can give the page's own error.
    TPage& page = FPages[pageNo];
    try {
      auto recording = std::make_unique<TkvMemoryDataStream>();
      document->RenderPageToMetafile(*recording, pageNo, dpiX, dpiY, true);
      page.Recording = std::move(recording);
    } catch (const std::exception& error) {
      page.Error = error.what();
    }
    ++FRecorded;
  }
  return {};
}

TkvDataStream& TkvPreviewPages::Recording(int pageNo) {
  auto page = FPages.find(pageNo);
  if (page == FPages.end()) {
    throw std::runtime_error("page " + std::to_string(pageNo) + " was not prepared");
  }
  if (!page->second.Recording) throw std::runtime_error(page->second.Error);
  page->second.Recording->Seek(0, TkvSeekOrigin::soBeginning);
  return *page->second.Recording;
}
