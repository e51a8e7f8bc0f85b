#include "PaintCrew.h"

#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>

namespace {

// Held by a calling thread while it hands tasks to Qt and taken by each task before it reads
// what it was given: Qt's queue hands them over out of sight of thread checkers.
std::mutex gHandOver;

}  // namespace

// Shared by the calling thread and the tasks; each task holds it, so that one Qt starts late
// finds it still there.
struct PaintCrew::TState {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Closed = false;
  int Started = 0;
  int Running = 0;
};

void PaintCrew::StartEarly() {
  QThreadPool::globalInstance()->start([] {});
}

void PaintCrew::Run(int count, const std::function<void()>& task) {
  auto state = std::make_shared<TState>();
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setMaxThreadCount(std::max(pool->maxThreadCount(), count));
  std::unique_lock lock(state->Lock);
  {
    std::lock_guard handOver(gHandOver);
    for (int i = 0; i < count; ++i) {
      try {
        pool->start([state, &task] {
          { std::lock_guard handOver(gHandOver); }
          RunStarted(*state, task);
        });
      } catch (const std::bad_alloc&) {
        break;  // fewer threads; those started are waited for all the same
      }
    }
  }
  if (!state->Changed.wait_for(lock, kStartWait, [&] { return state->Started > 0; })) {
    lock.unlock();
    task();
    lock.lock();
  }
  state->Changed.wait(lock, [&] { return state->Running == 0; });
  state->Closed = true;
}

void PaintCrew::RunStarted(TState& state, const std::function<void()>& task) {
  {
    std::lock_guard lock(state.Lock);
    if (state.Closed) return;
    ++state.Started;
    ++state.Running;
  }
  state.Changed.notify_all();
  task();
  {
    std::lock_guard lock(state.Lock);
    --state.Running;
  }
  state.Changed.notify_all();
}
