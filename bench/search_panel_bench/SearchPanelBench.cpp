// Searches a document in the search panel, bound to a viewer that shows it, under the
// offscreen platform, as a user does: the query typed, Search pressed, the list filling while
// the window stays live.
//   search_panel_bench FILE QUERY [RUNS]
// For each run: the time from pressing Search to the first hit painted in the list, to the
// end of the search, and the longest time the event loop did not turn meanwhile (a precise
// 1 ms timer that should fire every millisecond: the longest gap between two of its ticks).
// The window is 1200 × 800 pixels, the panel 262 wide on its right; the viewer has drawn the
// pages in view before the first search.
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kvPDFDoc.h"
#include "kvPDFSearchPanel.h"
#include "kvPDFViewer.h"
#include "kvSearchDisplay.h"
#include "kvSearchList.h"

namespace {

struct TRun {
  double FirstShownMs = -1;
  double LastMs = 0;
  double LongestBlockMs = 0;
  // The processor time the user interface thread itself used in its longest block: on a
  // loaded machine a block's wall time also holds the time other processes had the processor.
  double LongestBlockCpuMs = 0;
  int Hits = 0;
};

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Notes when the list is first painted with hits in it.
class FirstPaint : public QObject {
 public:
  FirstPaint(TkvSearchList& list, QElapsedTimer& clock, double& shownMs)
      : FList(list), FClock(clock), FShownMs(shownMs) {
    list.viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && FShownMs < 0 && FList.Count() > 0) {
      FShownMs = FClock.nsecsElapsed() / 1e6;
    }
    return false;
  }

 private:
  TkvSearchList& FList;
  QElapsedTimer& FClock;
  double& FShownMs;
};

TRun SearchOnce(TkvPDFSearchPanel& panel, const QString& query) {
  TRun run;
  panel.NewSearch();
  panel.QueryFace().Edit().setText(query);
  QElapsedTimer clock;
  FirstPaint paint(panel.ResultList(), clock, run.FirstShownMs);
  QTimer heartbeat;
  heartbeat.setTimerType(Qt::PreciseTimer);
  heartbeat.setInterval(1);
  double lastTick = 0, lastCpu = 0;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    const double now = clock.nsecsElapsed() / 1e6, cpu = ThreadCpuMs();
    if (now - lastTick > run.LongestBlockMs) {
      run.LongestBlockMs = now - lastTick;
      run.LongestBlockCpuMs = cpu - lastCpu;
    }
    lastTick = now;
    lastCpu = cpu;
  });
  bool ended = false;
  QMetaObject::Connection end = QObject::connect(&panel, &TkvPDFSearchPanel::OnSearchEnd, [&] {
    run.LastMs = clock.nsecsElapsed() / 1e6;
    ended = true;
  });
  clock.start();
  heartbeat.start();
  panel.QueryFace().SearchButton().click();
  lastTick = clock.nsecsElapsed() / 1e6;
  lastCpu = ThreadCpuMs();
  while (!ended || run.FirstShownMs < 0) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (ended && panel.ResultList().Count() == 0) break;
  }
  QObject::disconnect(end);
  run.Hits = panel.ResultList().Entries().HitCount();
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: search_panel_bench FILE QUERY [RUNS]\n");
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  TkvPDFDocument document;
  if (!document.LoadFromFile(argv[1])) {
    std::fprintf(stderr, "search_panel_bench: cannot open %s\n", argv[1]);
    return 1;
  }
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  row->setContentsMargins(0, 0, 0, 0);
  auto* viewer = new TkvPDFViewer;
  auto* panel = new TkvPDFSearchPanel;
  row->addWidget(viewer, 1);
  row->addWidget(panel);
  window.resize(1200, 800);
  window.show();
  viewer->SetPDFDocument(&document);
  viewer->SetActive(true);
  panel->SetPDFViewer(viewer);
  // The user searches a document already on screen: the first pages are drawn first.
  QElapsedTimer settling;
  settling.start();
  while ((!viewer->RenderingSettled() || !window.isVisible()) && settling.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }

  std::vector<double> first, last, block, blockCpu;
  for (int i = 0; i < runs; ++i) {
    const TRun run = SearchOnce(*panel, QString::fromLocal8Bit(argv[2]));
    std::printf(
        "run %d: %d hits over %d pages; first hit shown %.1f ms, last %.1f ms, "
        "longest event-loop block %.1f ms (%.1f ms of it the thread's own)\n",
        i + 1, run.Hits, document.PageCount(), run.FirstShownMs, run.LastMs, run.LongestBlockMs,
        run.LongestBlockCpuMs);
    first.push_back(run.FirstShownMs);
    last.push_back(run.LastMs);
    block.push_back(run.LongestBlockMs);
    blockCpu.push_back(run.LongestBlockCpuMs);
  }
  std::printf(
      "median of %d: first hit shown %.1f ms, last %.1f ms, longest block %.1f ms "
      "(worst %.1f ms; the thread's own %.1f ms, worst %.1f ms)\n",
      runs, Median(first), Median(last), Median(block),
      *std::max_element(block.begin(), block.end()), Median(blockCpu),
      *std::max_element(blockCpu.begin(), blockCpu.end()));
  return 0;
}
