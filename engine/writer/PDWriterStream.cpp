/*
 * Collects small writes in a 64 KiB buffer and passes larger ones straight on, keeping their
 * order. What is still buffered reaches the output only through Flush, so the last Write must be
 * followed by one.
 */
#include "writer/PDWriterStream.h"

#include <cerrno>
#include <cstring>

#include "writer/PDWriterExceptions.h"

namespace {

constexpr size_t kBufferSize = 1 << 16;

}  // namespace

TkvPDWriterStream::TkvPDWriterStream(TkvDataStream& output) : FOutput(output) {
  FBuffer.reserve(kBufferSize);
}

int TkvPDWriterStream::Write(const uint8_t* buffer, int count) {
  if (count <= 0) return 0;
  const auto size = static_cast<size_t>(count);
  // With 10 bytes held, a 65536-byte piece first sends those 10, so passing it on directly cannot
  // overtake them.
  if (FBuffer.size() + size > kBufferSize) Flush();
  if (size >= kBufferSize) {
    Pass(buffer, count);
  } else {
    FBuffer.insert(FBuffer.end(), buffer, buffer + size);
  }
  FWritten += count;
  return count;
}

void TkvPDWriterStream::Flush() {
  if (FBuffer.empty()) return;
  Pass(FBuffer.data(), static_cast<int64_t>(FBuffer.size()));
  FBuffer.clear();
}

void TkvPDWriterStream::Pass(const uint8_t* bytes, int64_t count) {
  // Cleared so that an error left by an earlier call is not reported for this write.
  errno = 0;
  if (FOutput.Write(bytes, count) != count) {
    throw ExWriteFailed(errno ? std::strerror(errno) : "the output took fewer bytes");
  }
}
