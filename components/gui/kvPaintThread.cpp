#include "kvPaintThread.h"

#include <QThreadPool>
#include <condition_variable>
#include <mutex>

namespace {

// Held while a function is handed to Qt and taken by the pool thread before it reads what it
// was given, since Qt's queue hands it over out of sight of thread checkers; also serialises
// the changes to a pool's size.
std::mutex gHandOver;

// Under gHandOver.
void ResizeHeld(QThreadPool& pool, int change) {
  pool.setMaxThreadCount(pool.maxThreadCount() + change);
}

void Resize(QThreadPool& pool, int change) {
  std::lock_guard handOver(gHandOver);
  ResizeHeld(pool, change);
}

}  // namespace

struct TkvPaintThread::TState {
  enum class TStage { Waiting, Running, Ended, Dropped };
  std::mutex Lock;
  std::condition_variable Changed;
  TStage Stage = TStage::Waiting;
  std::chrono::steady_clock::time_point Deadline;
  std::function<void()> Function;
  QThreadPool* Pool = nullptr;
};

TkvPaintThread::TkvPaintThread(std::function<void()> function, QThreadPool* pool)
    : FState(std::make_shared<TState>()) {
  FState->Function = std::move(function);
  FState->Pool = pool ? pool : QThreadPool::globalInstance();
  FState->Deadline = std::chrono::steady_clock::now() + kStartWait;
  std::lock_guard handOver(gHandOver);
  ResizeHeld(*FState->Pool, +1);
  FState->Pool->start([state = FState] {
    { std::lock_guard handOver(gHandOver); }
    Run(*state);
  });
}

TkvPaintThread::~TkvPaintThread() {
  if (Joinable()) Join();
}

void TkvPaintThread::Run(TState& state) {
  {
    std::lock_guard lock(state.Lock);
    if (state.Stage == TState::TStage::Dropped) return;
    state.Stage = TState::TStage::Running;
  }
  state.Function();
  state.Function = nullptr;  // what it holds goes here, as it would with its thread
  Resize(*state.Pool, -1);
  {
    std::lock_guard lock(state.Lock);
    state.Stage = TState::TStage::Ended;
  }
  state.Changed.notify_all();
}

bool TkvPaintThread::Ended() const {
  std::lock_guard lock(FState->Lock);
  return FState->Stage == TState::TStage::Ended;
}

bool TkvPaintThread::Join() {
  std::shared_ptr<TState> state = std::move(FState);
  std::unique_lock lock(state->Lock);
  if (!state->Changed.wait_until(lock, state->Deadline,
                                 [&] { return state->Stage != TState::TStage::Waiting; })) {
    state->Stage = TState::TStage::Dropped;
    lock.unlock();
    Resize(*state->Pool, -1);
    return false;
  }
  state->Changed.wait(lock, [&] { return state->Stage == TState::TStage::Ended; });
  return true;
}

void TkvPaintThread::StartEarly() {
  QThreadPool::globalInstance()->start([] {});
}
