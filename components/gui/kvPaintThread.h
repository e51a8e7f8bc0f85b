#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QThreadPool;

// A thread to paint on: runs a function on a thread of Qt's global pool, as std::thread runs
// one on a thread of its own.
//
// Qt's raster engine cuts a large fill into pieces, hands them to that same pool and waits for
// them, unless the thread that paints is one of the pool's own. Where every processor already
// paints a page of its own, handing over and waiting cost more than the pieces save (an eighth
// to a fifth of a one-thread render of a map file): on a pool thread each fill stays on the
// thread that paints it.
//
// The pool grows by one thread while the function runs, so that one that runs long (a render
// worker's loop) leaves Qt's own work the threads it had. Qt says nothing when it cannot start
// a pool thread: Join gives up on a function that has not started within kStartWait of the
// start, and it then never runs.
class TkvPaintThread {
 public:
  static constexpr std::chrono::milliseconds kStartWait{1000};

  TkvPaintThread() = default;
  // pool: Qt's global pool unless a test gives another.
  explicit TkvPaintThread(std::function<void()> function, QThreadPool* pool = nullptr);
  TkvPaintThread(TkvPaintThread&&) noexcept = default;
  // The thread moved over must have been joined.
  TkvPaintThread& operator=(TkvPaintThread&&) noexcept = default;
  // Joins the function if it was not.
  ~TkvPaintThread();

  bool Joinable() const { return FState != nullptr; }
  // Joinable only: whether the function has run to its end, so that a join would not wait.
  bool Ended() const;
  // Waits for the function to end; false when Qt did not start it in time (it never will).
  bool Join();

  // Starts a pool thread now, so that the first function need not wait for one: a thread takes
  // a millisecond or so to start here, which the caller can spend on something else.
  static void StartEarly();

 private:
  struct TState;
  static void Run(TState& state);
  std::shared_ptr<TState> FState;
};
