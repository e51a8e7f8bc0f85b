#pragma once

#include <zlib.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "base/RefPtr.h"
#include "filters/FlateStream.h"
#include "filters/PredictorParams.h"

// Helpers of the Flate and predictor tests: zlib as the reference compressor, a bit
// writer for hand-made deflate data, and test data.
namespace FlateTest {

// Compresses data with zlib (zlib format) at the given level and strategy.
inline std::string ZlibCompress(std::string_view data, int level = Z_DEFAULT_COMPRESSION,
                                int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

// Inflates zlib data with zlib; throws when zlib does not reach the end of the data.
// used, when given, receives the number of bytes the zlib stream takes.
inline std::string ZlibInflate(std::string_view data, size_t* used = nullptr) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit");
  std::string out;
  char chunk[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
  }
  if (used) *used = z.total_in;
  inflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("inflate");
  return out;
}

// A Flate filter stream over a file stream of data (which it owns).
inline TkvRefPtr<TkvStream> FlateOver(TestSupport::MemoryFile& file,
                                      const TkvPredictorParams& params = {}) {
  return TkvRefPtr<TkvStream>::Adopt(new TkvFlateStream(file.Stream(), params));
}

// Writes deflate data: values least significant bit first, Huffman codes most
// significant bit first.
class BitWriter {
 public:
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  void AlignToByte() {
    while (FCount) Bit(0);
  }
  void Byte(uint8_t b) { Bits(b, 8); }
  // The bytes written, the last one padded with zero bits.
  std::string Bytes() const {
    std::string out = FBytes;
    if (FCount) out += static_cast<char>(FCurrent);
    return out;
  }

 private:
  void Bit(uint32_t bit) {
    FCurrent |= static_cast<uint8_t>(bit << FCount);
    if (++FCount == 8) {
      FBytes += static_cast<char>(FCurrent);
      FCurrent = 0;
      FCount = 0;
    }
  }
  std::string FBytes;
  uint8_t FCurrent = 0;
  int FCount = 0;
};

// A zlib header (deflate, 32 KB window, no dictionary) before body, with a trailer that
// the inflater does not check.
inline std::string ZlibWrap(std::string_view body) {
  return std::string("\x78\x01", 2) + std::string(body) + std::string(4, '\0');
}

// Test data of a given kind and size, the same for the same seed.
enum class DataKind { Random, Text, Runs, Mixed };

inline std::string MakeData(DataKind kind, size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string out;
  out.reserve(size);
  static const char* const kWords[] = {
      "BT ", "/F1 ", "12 ", "Tf ", "(Hello) ", "Tj ",    "ET\n",    "0.5 ",
      "g ",  "re ",  "q ",  "Q\n", "stream ",  "Orvex ", "reader ", "[(W)80(orld)]TJ\n"};
  while (out.size() < size) {
    switch (kind) {
      case DataKind::Random:
        out += static_cast<char>(rng());
        break;
      case DataKind::Text:
        out += kWords[rng() % std::size(kWords)];
        break;
      case DataKind::Runs: {
        // Long runs and short periods: distances 1 to 7 and overlapping copies.
        std::string pattern;
        for (uint32_t n = 1 + rng() % 7; n > 0; --n) pattern += static_cast<char>('a' + rng() % 26);
        for (uint32_t n = 1 + rng() % 400; n > 0; --n) out += pattern;
        break;
      }
      case DataKind::Mixed:
        if (rng() % 3 == 0) {
          for (int n = 0; n < 200; ++n) out += static_cast<char>(rng());
        } else if (out.size() > 40000 && rng() % 2 == 0) {
          // A repeat from far back, near the limit of the window.
          const size_t from = out.size() - 32768 + rng() % 100;
          out += out.substr(from, 300);
        } else {
          out += kWords[rng() % std::size(kWords)];
        }
        break;
    }
  }
  out.resize(size);
  return out;
}

}  // namespace FlateTest
