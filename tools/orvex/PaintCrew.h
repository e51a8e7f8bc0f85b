#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Runs a task on several threads of Qt's global thread pool and waits for them.
//
// Qt's raster engine cuts a large fill into pieces, hands them to that same pool and waits
// for them, unless the thread that paints is one of the pool's own. Handing over and waiting
// cost more than the pieces save when every processor already paints a page of its own (an
// eighth to a fifth of a one-thread render of a map file): painting on a pool thread keeps each
// fill on the thread that paints it.
//
// Qt says nothing when it cannot start a pool thread, so a task that has not started is not
// waited for: should none start within kStartWait, the calling thread runs the task itself.
// A task Qt starts after Run has returned does nothing.
class PaintCrew {
 public:
  static constexpr std::chrono::milliseconds kStartWait{1000};

  // Starts a pool thread now, so that the first task need not wait for one: a thread takes a
  // millisecond or so to start here, which the caller can spend opening the document.
  static void StartEarly();

  // Runs task on count pool threads at once and returns when every one of them that started
  // has ended. task must not throw.
  static void Run(int count, const std::function<void()>& task);

 private:
  struct TState;
  static void RunStarted(TState& state, const std::function<void()>& task);
};
