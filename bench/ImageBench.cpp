// Images into pixels at photograph size (2400 x 1600): what the conversion costs on top of
// reading the decoded data, path by path — the copy of plain 8-bit RGB and gray, the
// palette of Indexed images, the general mapping (a Decode array, CMYK) — and a JPEG image
// through the engine's decoder and conversion against libjpeg-turbo decoding the same JPEG
// to RGB (the decoder MuPDF and Poppler use).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "LibjpegCodec.h"
#include "content/PDImage.h"
#include "content/PDImageConverter.h"
#include "filters/PDFilterManager.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

constexpr int kWidth = 2400;
constexpr int kHeight = 1600;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

// Smooth shading, edges and a little noise in each channel.
std::vector<uint8_t> SyntheticRGB() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kPixels) * 3);
  uint32_t seed = 2024;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < 3; ++c) {
        seed = seed * 1664525u + 1013904223u;
        double v = 128 + 70 * std::sin(x / (31.0 + 7 * c) + y / 53.0) +
                   ((x / 96 + y / 80) % 2 ? 20 : -20) + static_cast<int>(seed >> 28) - 8;
        rgb[(static_cast<size_t>(y) * kWidth + x) * 3 + c] =
            static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, v))));
      }
    }
  }
  return rgb;
}

std::string Deflate(const std::vector<uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, bytes.data(),
            static_cast<uLong>(bytes.size()), 6);
  out.resize(size);
  return out;
}

// One image as the engine holds it: a stream object whose data runs through its filter.
struct TBenchImage {
  std::unique_ptr<TkvPDStream> Stream;
  std::unique_ptr<TkvPDImage> Image;
};

std::unique_ptr<TkvPDBaseObject> Name(const char* name) {
  return std::make_unique<TkvPDName>(name);
}

TBenchImage MakeImage(const std::string& data, const char* filter,
                      std::unique_ptr<TkvPDBaseObject> space, std::unique_ptr<TkvPDArray> decode) {
  auto dict = std::make_unique<TkvPDDictionary>(nullptr);
  dict->Add("Subtype", Name("Image"));
  dict->Add("Width", std::make_unique<TkvPDInteger>(kWidth));
  dict->Add("Height", std::make_unique<TkvPDInteger>(kHeight));
  dict->Add("BitsPerComponent", std::make_unique<TkvPDInteger>(8));
  dict->Add("Filter", Name(filter));
  dict->Add("ColorSpace", std::move(space));
  if (decode) dict->Add("Decode", std::move(decode));
  auto source = TkvRefPtr<TkvStream>::Adopt(
      new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(std::string_view(data))));
  TBenchImage image;
  image.Stream = TkvPDFilterManager::CreateDecodedStream(std::move(dict), std::move(source));
  image.Image = std::make_unique<TkvPDImage>(image.Stream.get(), nullptr, nullptr, nullptr, "");
  return image;
}

std::unique_ptr<TkvPDArray> DecodeArray(int components) {
  auto decode = std::make_unique<TkvPDArray>(nullptr);
  for (int c = 0; c < components; ++c) {
    decode->Add(std::make_unique<TkvPDInteger>(0));
    decode->Add(std::make_unique<TkvPDInteger>(1));
  }
  return decode;
}

// The images, made once per run. range(0) of the benchmarks picks one.
enum TKind { kRGB, kRGBDecode, kGray, kIndexed, kCMYK, kJpeg, kKinds };

struct TBenchData {
  std::vector<uint8_t> RGB = SyntheticRGB();
  std::string JpegBytes = EncodeJpeg(RGB, kWidth, kHeight, false);
  std::vector<TBenchImage> Images;

  TBenchData() {
    std::vector<uint8_t> gray(static_cast<size_t>(kPixels)), indexed(static_cast<size_t>(kPixels)),
        cmyk(static_cast<size_t>(kPixels) * 4);
    for (int64_t i = 0; i < kPixels; ++i) {
      const uint8_t* p = &RGB[i * 3];
      gray[i] = static_cast<uint8_t>((p[0] * 3 + p[1] * 6 + p[2]) / 10);
      indexed[i] = static_cast<uint8_t>((p[0] >> 5) << 5 | (p[1] >> 5) << 2 | (p[2] >> 6));
      for (int c = 0; c < 3; ++c) cmyk[i * 4 + c] = static_cast<uint8_t>(255 - p[c]);
      cmyk[i * 4 + 3] = 0;
    }
    std::string palette;
    for (int i = 0; i < 256; ++i) {
      palette += static_cast<char>((i >> 5) << 5);
      palette += static_cast<char>(((i >> 2) & 7) << 5);
      palette += static_cast<char>((i & 3) << 6);
    }
    auto indexedSpace = std::make_unique<TkvPDArray>(nullptr);
    indexedSpace->Add(Name("Indexed"));
    indexedSpace->Add(Name("DeviceRGB"));
    indexedSpace->Add(std::make_unique<TkvPDInteger>(255));
    indexedSpace->Add(std::make_unique<TkvPDString>(palette, false));

    Images.push_back(MakeImage(Deflate(RGB), "FlateDecode", Name("DeviceRGB"), nullptr));
    Images.push_back(MakeImage(Deflate(RGB), "FlateDecode", Name("DeviceRGB"), DecodeArray(3)));
    Images.push_back(MakeImage(Deflate(gray), "FlateDecode", Name("DeviceGray"), nullptr));
    Images.push_back(MakeImage(Deflate(indexed), "FlateDecode", std::move(indexedSpace), nullptr));
    Images.push_back(MakeImage(Deflate(cmyk), "FlateDecode", Name("DeviceCMYK"), nullptr));
    Images.push_back(MakeImage(JpegBytes, "DCTDecode", Name("DeviceRGB"), nullptr));
  }
};

TBenchData& Data() {
  static TBenchData data;
  return data;
}

const char* KindName(int kind) {
  static const char* names[] = {"RGB", "RGB+Decode", "Gray", "Indexed", "CMYK", "JPEG"};
  return names[kind];
}

// The floor: reading the image's decoded data through its filter, nothing else.
void BM_DecodedDataOnly(benchmark::State& state) {
  TkvPDStream& stream = *Data().Images[state.range(0)].Stream;
  std::vector<uint8_t> buffer(1 << 16);
  for (auto _ : state) {
    stream.ResetData();
    for (int got; (got = stream.DataStream()->ReadBuffer(buffer.data(), 1 << 16)) > 0;) {
    }
    stream.DataStream()->Close();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_ToPixels(benchmark::State& state) {
  TkvPDImage& image = *Data().Images[state.range(0)].Image;
  for (auto _ : state) {
    TkvImagePixels pixels;
    if (!TkvPDImageConverter(image).ToPixels(pixels)) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(pixels.Bytes.data());
  }
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
  state.SetItemsProcessed(state.iterations() * kPixels);
}

// libjpeg-turbo decoding the JPEG image's bytes to RGB rows; range(0) 1 replicates chroma
// as the engine's decoder does, 0 smooths it (libjpeg's default).
void BM_LibjpegRGB(benchmark::State& state) {
  const std::string& jpeg = Data().JpegBytes;
  std::vector<uint8_t> rgb(static_cast<size_t>(kPixels) * 3);
  for (auto _ : state) {
    DecodeJpegWithLibjpeg(jpeg, state.range(0) != 0, rgb.data(), size_t{kWidth} * 3);
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

BENCHMARK(BM_DecodedDataOnly)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToPixels)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegRGB)->ArgName("replicate")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
