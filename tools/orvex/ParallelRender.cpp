#include "ParallelRender.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>

#include "PageImageWriter.h"
#include "PagePainter.h"
#include "kvPDFDoc.h"

ParallelRender::ParallelRender(TkvPDFDocument& document, const RenderSettings& settings,
                               std::ostream& messages)
    : FDocument(document), FSettings(settings), FMessages(messages) {}

int ParallelRender::Run(const std::vector<int>& pages, int jobs) {
  FPages = &pages;
  // Taken here: the document is this thread's, even to read where it came from.
  FSource = FDocument.Source();
  FNext = 0;
  FFailures = 0;
  // Pages named alike would overwrite one another in whatever order threads end: one thread
  // then, so that the last page wins as it does on one.
  bool distinctNames = FSettings.Pattern.find("%d") != std::string::npos;
  size_t threads = distinctNames ? std::clamp<size_t>(pages.size(), 1, std::max(jobs, 1)) : 1;
  std::vector<std::thread> others;
  others.reserve(threads - 1);
  for (size_t i = 1; i < threads; ++i) {
    try {
      others.emplace_back([this] { WorkOnOwnInstance(); });
    } catch (const std::system_error& error) {
      // The machine gives no more threads: the pages go to those there are.
      Report("orvex render: " + std::to_string(others.size() + 1) + " of " +
             std::to_string(threads) + " threads started: " + error.what());
      break;
    }
  }
  Work(FDocument);
  for (std::thread& thread : others) thread.join();
  return FFailures;
}

void ParallelRender::WorkOnOwnInstance() {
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
