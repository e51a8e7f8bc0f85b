#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "RenderSettings.h"
#include "kvDocumentSource.h"

class TkvPDFDocument;

// Renders pages of a document on several threads and writes each page as soon as it is done.
// The threads are Qt's pool threads (TkvPaintThread); the calling thread waits. A document instance
// belongs to one thread at a time: the first thread to start renders with the document it was
// given, every other with an instance of its own opened from the same source. The threads
// take the pages in order, one at a time, so a slow page holds up no other.
class ParallelRender {
 public:
  static constexpr int kMaxJobs = 256;

  // messages receives one whole line for each page that fails (or a thread that could not
  // open its document), whichever thread it comes from.
  ParallelRender(TkvPDFDocument& document, const RenderSettings& settings, std::ostream& messages);

  // Renders pages on at most jobs threads; returns how many pages could not be rendered or
  // written. The other pages come out whatever happened to one.
  int Run(const std::vector<int>& pages, int jobs);

 private:
  // One thread's share: the given document if no other thread holds it, else an instance of
  // its own, until no page is left.
  void Take();
  // Takes pages until none are left, rendering them with document.
  void Work(TkvPDFDocument& document);
  // A thread's own instance of the document, then Work.
  void WorkOnOwnInstance();
  bool PagesLeft() const { return FNext < FPages->size(); }
  void Report(const std::string& line);
  // "page N: S s", with --timings.
  void ReportTime(int page, std::chrono::steady_clock::duration time);

  TkvPDFDocument& FDocument;
  const RenderSettings& FSettings;
  std::ostream& FMessages;
  std::mutex FMessagesLock;
  // The given document while no thread renders with it.
  TkvPDFDocument* FFree = nullptr;
  std::mutex FFreeLock;
  TkvDocumentSource FSource;
  const std::vector<int>* FPages = nullptr;
  std::atomic<size_t> FNext{0};
  std::atomic<int> FFailures{0};
};
