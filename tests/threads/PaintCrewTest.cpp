// Tasks run on threads of Qt's global pool, where Qt's raster engine keeps its fills on the
// painting thread, and the calling thread waits for every task that started; a task Qt
// cannot start in time is run by the calling thread, and once the crew is done it does
// nothing when it does start.
#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "PaintCrew.h"

namespace {

TEST(PaintCrewTest, TasksRunOnPoolThreadsAndAreWaitedFor) {
  QThreadPool* pool = QThreadPool::globalInstance();
  for (int count : {1, 3}) {
    std::mutex lock;
    std::set<std::thread::id> threads;
    int onPoolThreads = 0, ended = 0;
    PaintCrew::Run(count, [&] {
      bool onPool = pool->contains(QThread::currentThread());
      // Each task waits a little so that all of them overlap and each takes a thread.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::lock_guard guard(lock);
      threads.insert(std::this_thread::get_id());
      onPoolThreads += onPool;
      ++ended;
    });
    EXPECT_EQ(ended, count);
    EXPECT_EQ(onPoolThreads, count);
    EXPECT_EQ(threads.size(), static_cast<size_t>(count));
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  }
}

TEST(PaintCrewTest, TheCallingThreadRunsTheTaskWhenNoneStartsAndALateTaskDoesNothing) {
  QThreadPool* pool = QThreadPool::globalInstance();
  int threadsBefore = pool->maxThreadCount();
  // Every pool thread busy until released: the crew's task waits in Qt's queue. The blockers
  // capture nothing, as Qt's queue hands a task over out of a thread checker's sight.
  static std::mutex lock;
  static std::condition_variable changed;
  static bool released = false;
  for (int i = 0; i < threadsBefore; ++i) {
    pool->start([] {
      std::unique_lock guard(lock);
      changed.wait(guard, [] { return released; });
    });
  }
  std::atomic<int> runs{0};
  std::thread::id ranOn;
  PaintCrew::Run(1, [&] {
    ranOn = std::this_thread::get_id();
    ++runs;
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  {
    std::lock_guard guard(lock);
    released = true;
  }
  changed.notify_all();
  // The queued task starts now, finds the crew done and leaves the counter alone.
  pool->waitForDone();
  EXPECT_EQ(runs, 1);
  pool->setMaxThreadCount(threadsBefore);
}

}  // namespace
