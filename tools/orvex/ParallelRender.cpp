#include "ParallelRender.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <utility>

#include "PageImageWriter.h"
#include "PagePainter.h"
#include "kvPDFDoc.h"
#include "kvPaintThread.h"

ParallelRender::ParallelRender(TkvPDFDocument& document, const RenderSettings& settings,
                               std::ostream& messages)
    : FDocument(document), FSettings(settings), FMessages(messages) {}

int ParallelRender::Run(const std::vector<int>& pages, int jobs) {
  FPages = &pages;
  // Taken here: the document is this thread's, even to read where it came from.
  FSource = FDocument.Source();
  FFree = &FDocument;
  FNext = 0;
  FFailures = 0;
  // Pages named alike would overwrite one another in whatever order threads end: one thread
  // then, so that the last page wins as it does on one.
  bool distinctNames = FSettings.Pattern.find("%d") != std::string::npos;
  size_t threads = distinctNames ? std::clamp<size_t>(pages.size(), 1, std::max(jobs, 1)) : 1;
  std::vector<TkvPaintThread> crew;
  crew.reserve(threads);
  for (size_t i = 0; i < threads; ++i) {
    try {
      crew.emplace_back([this] { Take(); });
    } catch (const std::bad_alloc&) {
      break;  // fewer threads
    }
  }
  for (TkvPaintThread& thread : crew) thread.Join();
  // Pages no thread took: Qt started none in time, or none could open an instance of its own.
  if (PagesLeft()) Work(FDocument);
  return FFailures;
}

void ParallelRender::Take() {
  TkvPDFDocument* document = nullptr;
  {
    std::lock_guard lock(FFreeLock);
    document = std::exchange(FFree, nullptr);
  }
  if (!document) {
    WorkOnOwnInstance();
    return;
  }
  Work(*document);
  std::lock_guard lock(FFreeLock);
  FFree = document;
}

void ParallelRender::WorkOnOwnInstance() {
  if (!PagesLeft()) return;
  try {
    TkvPDFDocument document;
    if (!document.LoadFromSource(FSource)) {
      Report("orvex render: a render thread could not open the document");
      return;
    }
    Work(document);
  } catch (const std::exception& error) {
    // The pages this thread would have taken go to the others.
    Report(std::string("orvex render: a render thread could not open the document: ") +
           error.what());
  }
}

void ParallelRender::Work(TkvPDFDocument& document) {
  PagePainter painter(FSettings);
  PageImageWriter writer;
  for (size_t i = FNext++; i < FPages->size(); i = FNext++) {
    int page = (*FPages)[i];
    std::string fileName = PageFileName(FSettings.Pattern, page);
    auto start = std::chrono::steady_clock::now();
    try {
      std::string error;
      if (!writer.Write(painter.Paint(document, page), fileName, error)) {
        Report("orvex render: cannot write " + fileName + ": " + error);
        ++FFailures;
      }
      if (FSettings.Timings) ReportTime(page, std::chrono::steady_clock::now() - start);
    } catch (const std::exception& error) {
      Report("orvex render: page " + std::to_string(page) + ": " + error.what());
      ++FFailures;
    }
  }
}

void ParallelRender::ReportTime(int page, std::chrono::steady_clock::duration time) {
  char line[64];
  std::snprintf(line, sizeof line, "page %d: %.4f s", page,
                std::chrono::duration<double>(time).count());
  Report(line);
}

void ParallelRender::Report(const std::string& line) {
  std::lock_guard lock(FMessagesLock);
  FMessages << line << '\n' << std::flush;
}
