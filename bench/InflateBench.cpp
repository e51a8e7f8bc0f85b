// Inflating Flate streams taken from the corpus: zlib's inflate against the engine's own
// inflater (TkvFlateStream read through ReadBuffer, and byte by byte through GetChar),
// over the same bytes. Throughput is reported as decoded bytes per second.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "filters/FlateStream.h"
#include "streams/FileStream.h"
#include "streams/MemoryDataStream.h"

namespace {

// A zlib stream found in a PDF file.
struct Sample {
  std::string Compressed;
  size_t DecodedSize = 0;
  std::string Description;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Inflates data with zlib; returns the decoded bytes and the compressed length zlib
// used, or no bytes when zlib does not reach the end of a stream.
std::string ZlibInflate(std::string_view data, size_t* used = nullptr) {
  z_stream z{};
  inflateInit(&z);
  std::string out;
  std::vector<char> chunk(1 << 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk.data(), chunk.size() - z.avail_out);
  }
  if (used) *used = z.total_in;
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::string();
}

// The largest stream of a file that inflates fully, among images or among content
// streams with text. Streams are found without a parser: at each "stream" keyword
// followed by an end of line, zlib is tried on the bytes after it; the dictionary
// between the object header and the keyword tells images apart.
void FindLargest(const std::string& path, bool image, Sample& best) {
  const std::string pdf = ReadFile(path);
  for (size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 6)) {
    size_t start = at + 6;
    if (pdf.compare(start, 1, "\r") == 0) ++start;
    if (pdf.compare(start, 1, "\n") != 0) continue;
    ++start;
    size_t used = 0;
    const std::string decoded = ZlibInflate(std::string_view(pdf).substr(start), &used);
    if (decoded.size() <= best.DecodedSize) continue;
    size_t object = pdf.rfind(" obj", at);
    if (object == std::string::npos) object = 0;
    const std::string dict = pdf.substr(object, at - object);
    const bool isImage = dict.find("/Image") != std::string::npos;
    const bool hasText =
        decoded.find("BT") != std::string::npos &&
        (decoded.find("Tj") != std::string::npos || decoded.find("TJ") != std::string::npos);
    if (isImage != image || (!image && !hasText)) continue;
    best.Compressed = pdf.substr(start, used);
    best.DecodedSize = decoded.size();
    best.Description = path.substr(path.rfind('/') + 1);
  }
}

const std::string kCorpus = std::string(ORVEX_SHARED_DIR) + "/corpus/";

const Sample& TextStream() {
  static const Sample sample = [] {
    Sample s;
    FindLargest(kCorpus + "GeoTopo-komprimiert.pdf", false, s);
    return s;
  }();
  return sample;
}

const Sample& ImageStream() {
  static const Sample sample = [] {
    Sample s;
    for (const char* name :
         {"base64image.pdf", "cmyk-image.pdf", "grayscale-image.pdf", "GeoTopo-komprimiert.pdf"}) {
      FindLargest(kCorpus + name, true, s);
    }
    return s;
  }();
  return sample;
}

bool Usable(benchmark::State& state, const Sample& sample) {
  if (sample.DecodedSize) return true;
  state.SkipWithError("no Flate stream found: the corpus is absent");
  return false;
}

void Finish(benchmark::State& state, const Sample& sample) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.DecodedSize));
  state.SetLabel(sample.Description + ", " + std::to_string(sample.Compressed.size()) + " -> " +
                 std::to_string(sample.DecodedSize) + " bytes");
}

void ZlibInflateBench(benchmark::State& state, const Sample& sample) {
  if (!Usable(state, sample)) return;
  std::vector<uint8_t> out(sample.DecodedSize);
  for (auto _ : state) {
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(sample.Compressed.data()));
    z.avail_in = static_cast<uInt>(sample.Compressed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("zlib failed");
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, sample);
}

// The stored bytes behind a Flate stream, read as a document's stream objects are.
struct FlateOverStoredBytes {
  explicit FlateOverStoredBytes(const std::string& bytes)
      : Data(bytes),
        Flate(TkvRefPtr<TkvStream>::Adopt(
            new TkvFlateStream(TkvRefPtr<TkvStream>::Adopt(new TkvFileStream(
                                   &Data, 0, static_cast<int64_t>(bytes.size()), true)),
                               {}))) {}
  TkvMemoryDataStream Data;
  TkvRefPtr<TkvStream> Flate;
};

void OrvexReadBufferBench(benchmark::State& state, const Sample& sample) {
  if (!Usable(state, sample)) return;
  FlateOverStoredBytes stream(sample.Compressed);
  std::vector<uint8_t> out(sample.DecodedSize);
  for (auto _ : state) {
    stream.Flate->Reset();
    const int got = stream.Flate->ReadBuffer(out.data(), static_cast<int>(out.size()));
    stream.Flate->Close();
    if (got != static_cast<int>(out.size())) state.SkipWithError("short read");
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, sample);
}

void OrvexGetCharBench(benchmark::State& state, const Sample& sample) {
  if (!Usable(state, sample)) return;
  FlateOverStoredBytes stream(sample.Compressed);
  for (auto _ : state) {
    stream.Flate->Reset();
    uint32_t sum = 0;
    size_t count = 0;
    for (int c = stream.Flate->GetChar(); c >= 0; c = stream.Flate->GetChar(), ++count) sum += c;
    stream.Flate->Close();
    if (count != sample.DecodedSize) state.SkipWithError("short read");
    benchmark::DoNotOptimize(sum);
  }
  Finish(state, sample);
}

void Register() {
  benchmark::RegisterBenchmark("Inflate/text/zlib", ZlibInflateBench, TextStream());
  benchmark::RegisterBenchmark("Inflate/text/orvex_ReadBuffer", OrvexReadBufferBench, TextStream());
  benchmark::RegisterBenchmark("Inflate/text/orvex_GetChar", OrvexGetCharBench, TextStream());
  benchmark::RegisterBenchmark("Inflate/image/zlib", ZlibInflateBench, ImageStream());
  benchmark::RegisterBenchmark("Inflate/image/orvex_ReadBuffer", OrvexReadBufferBench,
                               ImageStream());
  benchmark::RegisterBenchmark("Inflate/image/orvex_GetChar", OrvexGetCharBench, ImageStream());
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (!TextStream().DecodedSize || !ImageStream().DecodedSize) {
    std::fprintf(stderr, "InflateBench: corpus streams not found under %s; skipping\n",
                 kCorpus.c_str());
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
