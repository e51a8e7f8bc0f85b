// Painting threads are threads of Qt's pool, where Qt's raster engine keeps its fills on the
// painting thread: each function runs on a pool thread of its own while the pool grows by one,
// and is waited for; one that Qt does not start in time is given up and never runs.
#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "kvPaintThread.h"

namespace {

TEST(PaintThreadTest, FunctionsRunOnPoolThreadsOfTheirOwnAndAreWaitedFor) {
  QThreadPool* global = QThreadPool::globalInstance();
  for (int count : {1, 3}) {
    std::mutex lock;
    std::set<std::thread::id> threads;
    int onPoolThreads = 0, ended = 0;
    std::vector<TkvPaintThread> crew;
    for (int i = 0; i < count; ++i) {
      crew.emplace_back([&] {
        bool onPool = global->contains(QThread::currentThread());
        // Each waits a little so that all of them overlap and each takes a thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard guard(lock);
        threads.insert(std::this_thread::get_id());
        onPoolThreads += onPool;
        ++ended;
      });
    }
    for (TkvPaintThread& thread : crew) {
      EXPECT_TRUE(thread.Join());
      EXPECT_FALSE(thread.Joinable());
    }
    EXPECT_EQ(ended, count);
    EXPECT_EQ(onPoolThreads, count);
    EXPECT_EQ(threads.size(), static_cast<size_t>(count));
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  }
}

TEST(PaintThreadTest, ThePoolGrowsByOneThreadWhileAFunctionRuns) {
  // A pool of its own: other tests' workers may still be ending on the global one.
  QThreadPool pool;
  pool.setMaxThreadCount(2);
  std::mutex lock;
  int sizeWhileRunning = 0;
  std::vector<TkvPaintThread> crew;
  for (int i = 0; i < 3; ++i) {
    crew.emplace_back(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          std::lock_guard guard(lock);
          sizeWhileRunning = std::max(sizeWhileRunning, pool.maxThreadCount());
        },
        &pool);
  }
  for (TkvPaintThread& thread : crew) EXPECT_TRUE(thread.Join());
  // Three functions at once took three threads beside the two Qt had.
  EXPECT_EQ(sizeWhileRunning, 5);
  EXPECT_EQ(pool.maxThreadCount(), 2);
}

TEST(PaintThreadTest, AFunctionQtDoesNotStartInTimeNeverRuns) {
  // A pool whose every thread is busy or reserved: the function waits in Qt's queue.
  QThreadPool pool;
  pool.setMaxThreadCount(1);
  static std::mutex lock;
  static std::condition_variable changed;
  static bool released = false;
  // The blocker captures nothing: Qt's queue hands a task over out of a thread checker's sight.
  pool.start([] {
    std::unique_lock guard(lock);
    changed.wait(guard, [] { return released; });
  });
  pool.reserveThread();
  std::atomic<int> runs{0};
  TkvPaintThread thread([&runs] { ++runs; }, &pool);
  EXPECT_FALSE(thread.Join());
  EXPECT_EQ(pool.maxThreadCount(), 1);
  pool.releaseThread();
  {
    std::lock_guard guard(lock);
    released = true;
  }
  changed.notify_all();
  // The queued function starts now, finds itself given up and does nothing.
  pool.waitForDone();
  EXPECT_EQ(runs, 0);
}

TEST(PaintThreadTest, AThreadNotJoinedIsJoinedWhenItGoes) {
  std::atomic<bool> ran{false};
  {
    TkvPaintThread thread([&ran] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ran = true;
    });
  }
  EXPECT_TRUE(ran);
}

}  // namespace
