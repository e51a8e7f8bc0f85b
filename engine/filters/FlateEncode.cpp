#include "filters/FlateEncode.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "streams/DataStream.h"
#include "streams/Stream.h"
#include "streams/StreamExceptions.h"

namespace {

constexpr size_t kChunkSize = 65536;

[[noreturn]] void RaiseCompressionError(const z_stream& z, int code) {
  throw ExCompressionError(z.msg ? z.msg : zError(code));
}

// Compresses everything read hands out (0 at the end) into one zlib stream, passing the
// compressed bytes to write as they come.
void Deflate(int level, const std::function<size_t(uint8_t*, size_t)>& read,
             const std::function<void(const uint8_t*, size_t)>& write) {
  z_stream z{};
  const int init = deflateInit(&z, level);
  if (init != Z_OK) RaiseCompressionError(z, init);
  std::unique_ptr<z_stream, int (*)(z_streamp)> end(&z, deflateEnd);

  std::vector<uint8_t> in(kChunkSize);
  std::vector<uint8_t> out(kChunkSize);
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    const size_t n = read(in.data(), in.size());
    const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      result = deflate(&z, flush);
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
        RaiseCompressionError(z, result);
      }
      write(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
    if (flush == Z_FINISH && result != Z_STREAM_END) RaiseCompressionError(z, result);
  }
}

}  // namespace

int TkvFlateEncode::EncodeTo(TkvStream* target, int) {
  TkvDataStream* source = FSource ? FSource->GetDataStream() : nullptr;
  TkvDataStream* output = target ? target->GetDataStream() : nullptr;
  if (!source || !output) return 0;
  source->Seek(0, TkvSeekOrigin::soBeginning);
  Deflate(
      FLevel,
      [source](uint8_t* bytes, size_t size) {
        return static_cast<size_t>(
            std::max<int64_t>(source->Read(bytes, static_cast<int64_t>(size)), 0));
      },
      [output](const uint8_t* bytes, size_t size) {
        output->Write(bytes, static_cast<int64_t>(size));
      });
  return static_cast<int>(output->Size());
}

int TkvFlateEncode::Encode(const uint8_t* data, int count) {
  if (!FSource) throw ExInvalidStream();
  size_t offset = 0;
  const size_t total = count > 0 ? static_cast<size_t>(count) : 0;
  std::string compressed;
  Deflate(
      FLevel,
      [&](uint8_t* bytes, size_t size) {
        const size_t n = std::min(size, total - offset);
        if (n) std::memcpy(bytes, data + offset, n);
        offset += n;
        return n;
      },
      [&](const uint8_t* bytes, size_t size) {
        compressed.append(reinterpret_cast<const char*>(bytes), size);
      });
  FSource->WriteString(compressed);
  return static_cast<int>(compressed.size());
}
