#pragma once

#include <cstdint>

#include "base/Object.h"

enum class TkvSeekOrigin : uint8_t { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// A positioned block of bytes that the engine's stored-byte streams look into: a file
// or a memory block. Several engine streams may share one data stream; each of them
// positions it before it reads.
class TkvDataStream : public TkvObject {
 public:
  // Reads up to count bytes at the current position; returns the number read.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes count bytes at the current position; returns the number written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position (clamped at 0) and returns the new position.
  int64_t Seek(int64_t offset, TkvSeekOrigin origin);
  int64_t Position() const { return FPosition; }
  virtual int64_t Size() const = 0;
  // The whole content as one contiguous block, when the stream has one (memory blocks
  // and mapped files); nullptr otherwise. Valid until the next write.
  virtual const uint8_t* Memory() const { return nullptr; }

 protected:
  // Copies up to count bytes of block (size bytes long) from the position on into buffer
  // and moves past them; returns the number copied.
  int64_t ReadBlock(const uint8_t* block, int64_t size, void* buffer, int64_t count);

  int64_t FPosition = 0;
};
