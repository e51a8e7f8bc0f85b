#include "streams/StreamAdapter.h"

#include <algorithm>
#include <vector>

TkvStreamAdapter::TkvCopyResult TkvStreamAdapter::CopyTo(TkvDataStream* dest, int64_t count,
                                                         int64_t* bytesRead,
                                                         int64_t* bytesWritten) {
  int64_t totalRead = 0;
  int64_t totalWritten = 0;
  TkvCopyResult result = TkvCopyResult::crOk;
  try {
    std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp<int64_t>(count, 0, kMaxChunk)));
    while (totalRead < count) {
      int64_t want = std::min<int64_t>(count - totalRead, static_cast<int64_t>(buffer.size()));
      int64_t got = FSource->Read(buffer.data(), want);
      if (got == 0) break;
      totalRead += got;
      int64_t put = dest->Write(buffer.data(), got);
      totalWritten += put;
      if (put < got) {
        result = TkvCopyResult::crFail;
        break;
      }
    }
  } catch (...) {
    result = TkvCopyResult::crUnexpected;
  }
  if (bytesRead) *bytesRead = totalRead;
  if (bytesWritten) *bytesWritten = totalWritten;
  return result;
}
