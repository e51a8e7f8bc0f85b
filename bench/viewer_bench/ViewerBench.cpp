// Drives a viewer under the offscreen platform the way a user does and measures it.
//   viewer_bench scroll FILE   wheel steps of 120 pixels at fit width from the first page to
//                              the last, once as fast as frames come and once one step every
//                              16 ms: the longest event-loop block, the frame intervals and
//                              how often a page in view was still white
//   viewer_bench memory FILE   the paced scroll; peak and final resident memory
//   viewer_bench open FILE     from opening the file to the first page painted with its
//                              picture, at fit width; prints the resolution it was shown at
// The client area is 1200 × 800 pixels; the display resolution the viewer's default, 110 dpi.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWheelEvent>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kvControlScrollBar.h"
#include "kvPDFDoc.h"
#include "kvPDFViewer.h"
#include "kvPageManager.h"
#include "kvPageSurface.h"
#include "kvRenderScheduler.h"

namespace {

constexpr QSize kClient(1200, 800);
constexpr int kWheelStep = 120;

// Kilobytes of the process's resident memory: now, or at its peak.
long MemoryKB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  }
  return -1;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(values.size() * share))];
}

// When a window's frames were painted: each repaint of the window's contents is one
// update request to the window.
class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget* window, QElapsedTimer& clock) : FClock(clock) {
    window->installEventFilter(this);
  }
  std::vector<double> Times;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) Times.push_back(FClock.nsecsElapsed() / 1e6);
    return false;
  }

 private:
  QElapsedTimer& FClock;
};

// A viewer of the client size showing file at fit width.
struct Session {
  TkvPDFDocument Document;
  TkvPDFViewer Viewer;

  explicit Session(const char* file) {
    Viewer.resize(kClient);
    Viewer.show();
    Viewer.resize(kClient + (Viewer.size() - Viewer.viewport()->size()));
    if (!Document.LoadFromFile(file)) throw std::runtime_error("cannot open the file");
    Viewer.SetPDFDocument(&Document);
    Viewer.SetActive(true);
  }
};

void Settle(TkvPDFViewer& viewer) {
  while (!viewer.RenderingSettled()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
}

// The user interface thread's time per event handled at the top level: wall clock, and the
// processor time the thread itself used (on a loaded machine the two part ways).
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  double LongestWallMs = 0;
  double LongestCpuMs = 0;

  bool notify(QObject* receiver, QEvent* event) override {
    if (FDepth > 0) return QApplication::notify(receiver, event);
    ++FDepth;
    QElapsedTimer wall;
    wall.start();
    const double cpu = ThreadCpuMs();
    const bool handled = QApplication::notify(receiver, event);
    LongestCpuMs = std::max(LongestCpuMs, ThreadCpuMs() - cpu);
    LongestWallMs = std::max(LongestWallMs, wall.nsecsElapsed() / 1e6);
    --FDepth;
    return handled;
  }

  static double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
  }

 private:
  int FDepth = 0;
};

TimedApplication& Application() {
  return *static_cast<TimedApplication*>(QCoreApplication::instance());
}

struct TScrollRun {
  std::vector<double> Frames;  // when each frame began, ms
  double LongestBlockMs = 0;   // the longest the event loop did not turn
  double LongestEventCpuMs = 0;
  int WaitingFrames = 0;  // frames with a page in view still white
};

// Is a page in view still white (waiting for its picture)?
bool PageInViewWaiting(TkvPDFViewer& viewer) {
  TkvPageManager& manager = viewer.PageManager();
  for (int page = manager.FirstVisible(); page <= manager.LastVisible(); ++page) {
    TkvPageSurface* surface = manager.SurfaceOfPage(page);
    if (surface && surface->geometry().intersects(viewer.viewport()->rect()) &&
        !surface->Settled()) {
      return true;
    }
  }
  return false;
}

// Scrolls from the top to the end in wheel steps: every pacingMs, or (0) each as soon as the
// previous step's frame has begun.
TScrollRun ScrollToTheEnd(TkvPDFViewer& viewer, int pacingMs) {
  viewer.GoToPage(1);
  Settle(viewer);
  TScrollRun run;
  QElapsedTimer clock;
  clock.start();
  FrameWatch frames(viewer.window(), clock);
  // The event loop's heartbeat: the gaps between its beats are the blocks.
  QTimer heartbeat;
  heartbeat.setTimerType(Qt::PreciseTimer);
  heartbeat.setInterval(1);
  double lastBeat = 0;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    const double now = clock.nsecsElapsed() / 1e6;
    run.LongestBlockMs = std::max(run.LongestBlockMs, now - lastBeat - 1);
    lastBeat = now;
  });
  heartbeat.start();
  Application().LongestCpuMs = 0;
  const QPointF at(kClient.width() / 2.0, kClient.height() / 2.0);
  auto step = [&] {
    QWheelEvent wheel(at, viewer.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -kWheelStep),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewer.viewport(), &wheel);
  };
  auto atEnd = [&] {
    return viewer.VertScrollBar().Position() >= viewer.VertScrollBar().LargestPosition();
  };
  size_t seen = 0;
  auto countFrame = [&] {
    if (frames.Times.size() == seen) return;
    seen = frames.Times.size();
    if (PageInViewWaiting(viewer)) ++run.WaitingFrames;
  };
  if (pacingMs > 0) {
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(pacingMs);
    QObject::connect(&pace, &QTimer::timeout, step);
    pace.start();
    while (!atEnd()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      countFrame();
    }
  } else {
    while (!atEnd()) {
      step();
      QElapsedTimer waited;
      waited.start();
      while (frames.Times.size() == seen && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      }
      countFrame();
    }
  }
  heartbeat.stop();
  run.Frames = frames.Times;
  run.LongestEventCpuMs = Application().LongestCpuMs;
  return run;
}

void Report(const char* title, const TScrollRun& run) {
  std::vector<double> intervals;
  for (size_t i = 1; i < run.Frames.size(); ++i) {
    intervals.push_back(run.Frames[i] - run.Frames[i - 1]);
  }
  std::printf("%s: %zu frames in %.0f ms\n", title, run.Frames.size(),
              run.Frames.empty() ? 0.0 : run.Frames.back());
  std::printf("  longest event-loop block %.1f ms; most processor time one event took %.1f ms\n",
              run.LongestBlockMs, run.LongestEventCpuMs);
  std::printf("  frame interval median %.1f ms, 95th percentile %.1f ms\n", Median(intervals),
              Percentile(intervals, 0.95));
  std::printf("  frames with a page in view still white: %d (%.0f%%)\n", run.WaitingFrames,
              run.Frames.empty() ? 0.0 : 100.0 * run.WaitingFrames / run.Frames.size());
}

double LoadAverage() {
  std::ifstream file("/proc/loadavg");
  double load = 0;
  file >> load;
  return load;
}

int Scroll(const char* file) {
  Session session(file);
  std::printf("%d pages at zoom %.2f (fit width), %d render workers, load average %.1f\n",
              session.Document.PageCount(), session.Viewer.Zoom(),
              session.Viewer.PageManager().Scheduler().WorkerCount(), LoadAverage());
  Report("as fast as frames come", ScrollToTheEnd(session.Viewer, 0));
  Report("one step every 16 ms", ScrollToTheEnd(session.Viewer, 16));
  return 0;
}

int Memory(const char* file) {
  Session session(file);
  Settle(session.Viewer);
  const long opened = MemoryKB("VmRSS:");
  ScrollToTheEnd(session.Viewer, 16);
  Settle(session.Viewer);
  std::printf("pages %d: resident after opening %ld MB, peak %ld MB, at the end %ld MB\n",
              session.Document.PageCount(), opened / 1024, MemoryKB("VmHWM:") / 1024,
              MemoryKB("VmRSS:") / 1024);
  return 0;
}

int Open(const char* file) {
  QElapsedTimer clock;
  clock.start();
  Session session(file);
  TkvPDFViewer& viewer = session.Viewer;
  // The first page painted with its picture.
  TkvPageSurface* first = nullptr;
  while (!(first = viewer.PageManager().SurfaceOfPage(viewer.CurrentPageIndex())) ||
         !first->Settled()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  first->repaint();
  std::printf("open to first painted page %.1f ms; page %d at %.2f dpi (%d x %d pixels)\n",
              clock.nsecsElapsed() / 1e6, viewer.CurrentPageIndex(),
              viewer.DisplayDPI() * viewer.Zoom() / 100, first->width(), first->height());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TimedApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: viewer_bench scroll|memory|open FILE\n");
    return 2;
  }
  const std::string mode = argv[1];
  try {
    if (mode == "scroll") return Scroll(argv[2]);
    if (mode == "memory") return Memory(argv[2]);
    if (mode == "open") return Open(argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "viewer_bench: %s\n", error.what());
    return 1;
  }
  std::fprintf(stderr, "viewer_bench: unknown mode %s\n", argv[1]);
  return 2;
}
