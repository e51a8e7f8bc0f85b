#pragma once

#include <cstdint>

#include "streams/Stream.h"

// A stream over stored bytes (a file or memory block) that can cut windows out of itself.
class TkvBaseStream : public TkvStream {
 public:
  // A new stream of the same class over the same data, starting at start; when limited,
  // reads stop after length bytes. The caller holds its one reference.
  virtual TkvBaseStream* CreateSubStream(int64_t start, int64_t length, bool limited) = 0;
  virtual int64_t GetStart() = 0;
  // Shifts the start of the window by delta and reads on from there.
  virtual void MoveStart(int64_t delta) = 0;

  TkvStream* GetBaseStream() override { return this; }
};
