// The engine's DCT decoder against libjpeg(-turbo) on the same large JPEGs: baseline
// 4:2:0 and progressive, 2400 x 1600 pixels, compressed at start-up from a synthetic
// photograph-like image and written to /tmp. Throughput is pixels per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "LibjpegCodec.h"
#include "base/RefPtr.h"
#include "filters/DCTStream.h"
#include "streams/FileStream.h"
#include "streams/MemoryDataStream.h"

namespace {

constexpr int kWidth = 2400;
constexpr int kHeight = 1600;

// Smooth shading, repeating texture, hard edges and a little noise in each channel.
std::vector<uint8_t> SyntheticImage() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  uint32_t seed = 2024;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < 3; ++c) {
        seed = seed * 1664525u + 1013904223u;
        double v = 128 + 70 * std::sin(x / (31.0 + 7 * c) + y / 53.0) +
                   35 * std::cos((x + 3 * c) * (y + 1) / 9000.0) +
                   ((x / 96 + y / 80) % 2 ? 20 : -20) + static_cast<int>(seed >> 28) - 8;
        rgb[(static_cast<size_t>(y) * kWidth + x) * 3 + c] =
            static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, v))));
      }
    }
  }
  return rgb;
}

// The two test files, made once per run and kept in /tmp.
struct TBenchFiles {
  std::string Baseline;
  std::string Progressive;

  TBenchFiles() {
    std::vector<uint8_t> rgb = SyntheticImage();
    Baseline = EncodeJpeg(rgb, kWidth, kHeight, false);
    Progressive = EncodeJpeg(rgb, kWidth, kHeight, true);
    std::ofstream("/tmp/orvex-dctbench-baseline420.jpg", std::ios::binary) << Baseline;
    std::ofstream("/tmp/orvex-dctbench-progressive420.jpg", std::ios::binary) << Progressive;
  }
};

const TBenchFiles& Files() {
  static const TBenchFiles files;
  return files;
}

const std::string& FileFor(int which) {
  return which == 0 ? Files().Baseline : Files().Progressive;
}

void SetCounters(benchmark::State& state, const std::string& jpeg) {
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(jpeg.size()));
}

// The engine: a DCT filter stream over a file stream of the JPEG held in memory, read
// with bulk reads the way the image code reads it.
void BM_OrvexDCT(benchmark::State& state) {
  const std::string& jpeg = FileFor(static_cast<int>(state.range(0)));
  TkvMemoryDataStream data(jpeg);
  std::vector<uint8_t> buffer(1 << 16);
  for (auto _ : state) {
    auto source = TkvRefPtr<TkvStream>::Adopt(new TkvFileStream(&data, 0, data.Size(), true));
    auto stream = TkvRefPtr<TkvDCTStream>::Adopt(new TkvDCTStream(source, -1));
    stream->Reset();
    int64_t total = 0;
    for (int got; (got = stream->ReadBuffer(buffer.data(), static_cast<int>(buffer.size()))) > 0;) {
      total += got;
    }
    stream->Close();
    if (total != int64_t{kWidth} * kHeight * 3) state.SkipWithError("short decode");
    benchmark::DoNotOptimize(buffer.data());
  }
  SetCounters(state, jpeg);
}

// libjpeg with its accurate integer IDCT; range(1) selects replicated chroma (the work
// our decoder does) or libjpeg's default smoothed upsampling.
void BM_Libjpeg(benchmark::State& state) {
  const std::string& jpeg = FileFor(static_cast<int>(state.range(0)));
  bool replicate = state.range(1) != 0;
  std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 3);
  for (auto _ : state) {
    DecodeJpegWithLibjpeg(jpeg, replicate, row.data(), 0);
    benchmark::DoNotOptimize(row.data());
  }
  SetCounters(state, jpeg);
}

// range(0): 0 baseline 4:2:0, 1 progressive 4:2:0.
BENCHMARK(BM_OrvexDCT)->ArgName("progressive")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libjpeg)
    ->ArgNames({"progressive", "replicate"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
