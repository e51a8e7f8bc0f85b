#pragma once

#include <cstdint>

#include "streams/DataStream.h"

// Copies a data stream into another in bounded chunks, so that a recorded page or a
// saved document never needs a second buffer of its full size in between.
class TkvStreamAdapter {
 public:
  static constexpr int64_t kMaxChunk = 1048576;

  enum class TkvCopyResult { crOk, crFail, crUnexpected };

  // The source is not owned.
  explicit TkvStreamAdapter(TkvDataStream* source) : FSource(source) {}

  // Copies up to count bytes from the source's position to dest. A short write fails
  // the copy; an exception inside it gives crUnexpected. The totals are stored where given.
  TkvCopyResult CopyTo(TkvDataStream* dest, int64_t count, int64_t* bytesRead,
                       int64_t* bytesWritten);

 private:
  TkvDataStream* FSource;
};
