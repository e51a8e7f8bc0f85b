#pragma once

#include <optional>

#include "kvRenderJob.h"

// Whoever wants pages rendered by the scheduler (a page surface). The scheduler asks a client
// for its job only when a worker is free, so a job always describes what is wanted then.
class TkvRenderClient {
 public:
  virtual ~TkvRenderClient() = default;
  // The job wanted now (ticket, epoch and source are the scheduler's to fill); nothing when
  // the client no longer needs anything.
  virtual std::optional<TkvRenderJob> TakeJob() = 0;
  virtual void Deliver(TkvRenderResult result) = 0;
  // Lower goes first: 0 for what is in view, growing with the distance from it.
  virtual int64_t Priority() const = 0;
};
