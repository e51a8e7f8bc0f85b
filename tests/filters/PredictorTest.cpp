#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "FlateDecodeTestSupport.h"
#include "TestSupport.h"
#include "filters/FlateDecode.h"
#include "filters/Predictor.h"
#include "streams/StreamExceptions.h"

using namespace FlateTest;
using TestSupport::MemoryFile;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Hex(std::initializer_list<int> values) {
  return Bytes(values.begin(), values.end());
}

// A predictor reading raw bytes from a block in memory; Largest records the largest
// count asked for at once.
struct RawBytes {
  Bytes Data;
  size_t Pos = 0;
  int Largest = 0;

  TkvStreamPredictor::TRawReader Reader() {
    return [this](uint8_t* bytes, int count) {
      Largest = std::max(Largest, count);
      const int n =
          static_cast<int>(std::min<size_t>(static_cast<size_t>(count), Data.size() - Pos));
      std::copy_n(Data.begin() + static_cast<long>(Pos), n, bytes);
      Pos += static_cast<size_t>(n);
      return n;
    };
  }
};

Bytes ReadAllChars(TkvStreamPredictor& predictor) {
  Bytes out;
  for (int c = predictor.GetChar(); c >= 0; c = predictor.GetChar())
    out.push_back(static_cast<uint8_t>(c));
  return out;
}

Bytes ReadAllBulk(TkvStreamPredictor& predictor, int chunk) {
  Bytes out;
  Bytes buffer(static_cast<size_t>(chunk));
  for (int got; (got = predictor.Read(buffer.data(), chunk)) > 0;) {
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  }
  return out;
}

Bytes Predict(const Bytes& raw, int predictor, int colors, int columns, int bits, int chunk = 0) {
  RawBytes source{raw};
  TkvStreamPredictor p(source.Reader(), predictor, colors, columns, bits);
  EXPECT_TRUE(p.IsOK());
  return chunk ? ReadAllBulk(p, chunk) : ReadAllChars(p);
}

// The forward filters, as an encoder applies them.

int RowBytes(int colors, int columns, int bits) {
  return static_cast<int>((int64_t{columns} * colors * bits + 7) / 8);
}

uint8_t PaethPredictor(int left, int up, int upperLeft) {
  const int p = left + up - upperLeft;
  const int pa = std::abs(p - left);
  const int pb = std::abs(p - up);
  const int pc = std::abs(p - upperLeft);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(left);
  return static_cast<uint8_t>(pb <= pc ? up : upperLeft);
}

// PNG-filters rows of rowBytes bytes with the given filter type per row (0..4).
Bytes PngFilter(const Bytes& image, int rowBytes, int bpp, const std::vector<int>& types) {
  Bytes out;
  for (size_t r = 0; r * static_cast<size_t>(rowBytes) < image.size(); ++r) {
    const uint8_t* row = image.data() + r * static_cast<size_t>(rowBytes);
    const uint8_t* prev = r ? row - rowBytes : nullptr;
    const int type = types[r % types.size()];
    out.push_back(static_cast<uint8_t>(type));
    for (int i = 0; i < rowBytes; ++i) {
      const int left = i >= bpp ? row[i - bpp] : 0;
      const int up = prev ? prev[i] : 0;
      const int upperLeft = prev && i >= bpp ? prev[i - bpp] : 0;
      int predicted = 0;
      if (type == 1) predicted = left;
      if (type == 2) predicted = up;
      if (type == 3) predicted = (left + up) / 2;
      if (type == 4) predicted = PaethPredictor(left, up, upperLeft);
      out.push_back(static_cast<uint8_t>(row[i] - predicted));
    }
  }
  return out;
}

// Unpacks a row into samples of the given width, most significant bit first.
std::vector<uint64_t> Unpack(const uint8_t* row, int count, int bits) {
  std::vector<uint64_t> samples(static_cast<size_t>(count));
  int64_t bit = 0;
  for (uint64_t& s : samples) {
    for (int k = 0; k < bits; ++k, ++bit) s = s << 1 | ((row[bit / 8] >> (7 - bit % 8)) & 1);
  }
  return samples;
}

void Pack(const std::vector<uint64_t>& samples, int bits, uint8_t* row) {
  int64_t bit = 0;
  for (uint64_t s : samples) {
    for (int k = bits - 1; k >= 0; --k, ++bit) {
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
      row[bit / 8] =
          static_cast<uint8_t>(((s >> k) & 1) ? row[bit / 8] | mask : row[bit / 8] & ~mask);
    }
  }
}

// TIFF predictor 2: each sample minus the same component of the pixel before it.
Bytes TiffFilter(const Bytes& image, int colors, int columns, int bits) {
  Bytes out = image;
  const int rowBytes = RowBytes(colors, columns, bits);
  const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  for (size_t r = 0; r * static_cast<size_t>(rowBytes) < out.size(); ++r) {
    uint8_t* row = out.data() + r * static_cast<size_t>(rowBytes);
    const std::vector<uint64_t> samples = Unpack(row, columns * colors, bits);
    std::vector<uint64_t> diffs = samples;
    for (size_t s = static_cast<size_t>(colors); s < samples.size(); ++s) {
      diffs[s] = (samples[s] - samples[s - static_cast<size_t>(colors)]) & mask;
    }
    Pack(diffs, bits, row);
  }
  return out;
}

Bytes RandomImage(int rows, int rowBytes, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes image(static_cast<size_t>(rows * rowBytes));
  // Smooth data, as images are, with noise.
  int v = 0;
  for (uint8_t& b : image) b = static_cast<uint8_t>(v += static_cast<int>(rng() % 9) - 4);
  return image;
}

struct Layout {
  int Bits;
  int Colors;
  int Columns;
};

std::string Describe(const Layout& l) {
  return std::to_string(l.Bits) + " bits, " + std::to_string(l.Colors) + " colours, " +
         std::to_string(l.Columns) + " columns";
}

std::vector<Layout> Layouts() {
  std::vector<Layout> layouts;
  for (int bits : {1, 2, 4, 8, 16}) {
    for (int colors : {1, 3}) {
      for (int columns : {1, 5, 17}) layouts.push_back({bits, colors, columns});
    }
  }
  return layouts;
}

TEST(Predictor, PngRowFiltersAtEveryDepth) {
  // Tags 0..4 in every row, then a different tag per row.
  const std::vector<std::vector<int>> tagSets = {{0}, {1}, {2}, {3}, {4}, {4, 1, 0, 3, 2, 2, 1}};
  for (const Layout& l : Layouts()) {
    const int rowBytes = RowBytes(l.Colors, l.Columns, l.Bits);
    const int bpp = (l.Colors * l.Bits + 7) / 8;
    const Bytes image = RandomImage(7, rowBytes, static_cast<uint32_t>(rowBytes));
    for (const std::vector<int>& tags : tagSets) {
      SCOPED_TRACE(Describe(l) + ", first tag " + std::to_string(tags[0]));
      const Bytes filtered = PngFilter(image, rowBytes, bpp, tags);
      const int predictor = tags.size() == 1 ? 10 + tags[0] : 15;
      EXPECT_EQ(Predict(filtered, predictor, l.Colors, l.Columns, l.Bits), image);
      EXPECT_EQ(Predict(filtered, predictor, l.Colors, l.Columns, l.Bits, 5), image);
    }
  }
}

TEST(Predictor, TiffPredictorAtEveryDepth) {
  std::vector<Layout> layouts = Layouts();
  // Depths outside the usual ones are unpacked the same way.
  for (int bits : {3, 12, 24, 32, 40}) layouts.push_back({bits, 3, 5});
  for (const Layout& l : layouts) {
    SCOPED_TRACE(Describe(l));
    const int rowBytes = RowBytes(l.Colors, l.Columns, l.Bits);
    const Bytes image = RandomImage(6, rowBytes, 99);
    const Bytes filtered = TiffFilter(image, l.Colors, l.Columns, l.Bits);
    // With more than one pixel per row the filter changes the data.
    if (l.Columns > 1) {
      EXPECT_NE(filtered, image);
    }
    EXPECT_EQ(Predict(filtered, 2, l.Colors, l.Columns, l.Bits), image);
    EXPECT_EQ(Predict(filtered, 2, l.Colors, l.Columns, l.Bits, 1000), image);
  }
}

TEST(Predictor, ExamplesByHand) {
  struct Case {
    const char* Name;
    int Predictor, Colors, Columns, Bits;
    Bytes Raw, Expected;
  };
  const std::vector<Case> cases = {
      {"PNG Up", 12, 1, 4, 8, Hex({2, 1, 1, 1, 1, 2, 1, 1, 1, 1}), Hex({1, 1, 1, 1, 2, 2, 2, 2})},
      {"PNG None drops the tags", 10, 1, 3, 8, Hex({0, 7, 8, 9, 0, 4, 5, 6}),
       Hex({7, 8, 9, 4, 5, 6})},
      {"TIFF 8 bits", 2, 3, 2, 8, Hex({0x10, 0x20, 0x30, 1, 2, 3}),
       Hex({0x10, 0x20, 0x30, 0x11, 0x22, 0x33})},
      {"PNG tags 5 and above copy the row", 15, 1, 2, 8, Hex({5, 9, 9, 200, 1, 2}),
       Hex({9, 9, 1, 2})},
      {"TIFF 1 bit: exclusive-or with the sample before", 2, 1, 8, 1, Hex({0b10000001}),
       Hex({0b11111110})},
      {"TIFF 16 bits carries into the high byte", 2, 1, 2, 16, Hex({0x00, 0xFF, 0x00, 0x02}),
       Hex({0x00, 0xFF, 0x01, 0x01})},
      {"a row cut short is not delivered", 12, 1, 3, 8, Hex({0, 1, 2, 3, 0, 4, 5}), Hex({1, 2, 3})},
      {"a tag without a row is not delivered", 12, 1, 3, 8, Hex({0, 1, 2, 3, 2}), Hex({1, 2, 3})},
      {"other values pass whole rows", 3, 1, 2, 8, Hex({1, 2, 3, 4, 5}), Hex({1, 2, 3, 4})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Predict(c.Raw, c.Predictor, c.Colors, c.Columns, c.Bits), c.Expected) << c.Name;
  }
}

TEST(Predictor, PeekAndReadAgainAfterReset) {
  RawBytes source{Hex({2, 1, 1, 1, 1, 2, 1, 1, 1, 1})};
  TkvStreamPredictor p(source.Reader(), 12, 1, 4, 8);
  EXPECT_EQ(p.PeekChar(), 1);
  EXPECT_EQ(ReadAllChars(p), Hex({1, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_EQ(p.PeekChar(), -1);
  source.Pos = 0;
  p.Reset();
  EXPECT_EQ(ReadAllBulk(p, 3), Hex({1, 1, 1, 1, 2, 2, 2, 2}));
}

TEST(Predictor, UnusableParameters) {
  struct Case {
    int Colors, Columns, Bits;
  };
  const std::vector<Case> cases = {
      {1, 0, 8},        {1, 5, 0},       {0, 5, 8},         {-1, 5, 8},      {1, -4, 8},
      {INT_MAX, 1, 8},  {1, INT_MAX, 8}, {65536, 65536, 8}, {1, 1 << 25, 8},  // a 32 MB row
      {4, 1 << 22, 16},
  };
  for (const Case& c : cases) {
    RawBytes source{Hex({1, 2, 3})};
    EXPECT_FALSE(TkvStreamPredictor(source.Reader(), 12, c.Colors, c.Columns, c.Bits).IsOK())
        << c.Colors << " " << c.Columns << " " << c.Bits;
  }
}

TEST(Predictor, AWideRowGrowsOnlyAsFarAsDataArrives) {
  // 16 MB rows are allowed, but a few bytes of data must not reserve them.
  RawBytes source{Bytes(100, 1)};
  TkvStreamPredictor p(source.Reader(), 12, 1, TkvStreamPredictor::kMaxRowBytes - 1, 8);
  ASSERT_TRUE(p.IsOK());
  EXPECT_EQ(p.GetChar(), -1);
  EXPECT_LE(source.Largest, 4096);
}

TEST(Predictor, RaisesWithoutASource) {
  TkvStreamPredictor p(nullptr, 12, 1, 4, 8);
  EXPECT_THROW(p.GetChar(), ExInvalidStream);
}

// Through a Flate stream, as the filter chain builds it.
TEST(Predictor, FlateStreamAppliesItsPredictor) {
  const int columns = 33;
  const Bytes image = RandomImage(40, columns * 3, 5);
  const Bytes filtered = PngFilter(image, columns * 3, 3, {0, 1, 2, 3, 4});
  MemoryFile file(ZlibCompress(std::string(filtered.begin(), filtered.end())));
  TkvRefPtr<TkvStream> flate = FlateOver(file, {15, columns, 3, 8});
  const std::string expected(image.begin(), image.end());
  EXPECT_EQ(TestSupport::ReadAllChars(*flate), expected);
  EXPECT_EQ(TestSupport::ReadInChunks(*flate, 1000), expected);
  EXPECT_EQ(TestSupport::ReadInChunks(*flate, 7), expected);
  // The raw bytes are the inflated ones, before the predictor.
  flate->Reset();
  EXPECT_EQ(flate->GetRawChar(), filtered[0]);
  flate->Close();
}

TEST(Predictor, FlateDecodeDropsUnusablePredictors) {
  struct Case {
    TkvPredictorParams Params;
    bool Kept;
  };
  const std::vector<Case> cases = {
      {{1, 1, 1, 8}, false}, {{12, 0, 1, 8}, false}, {{12, 4, 1, 0}, false},
      {{12, 4, 1, 8}, true}, {{2, 4, 3, 16}, true},  {{7, 1, 1, 8}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TkvFlateDecode(nullptr, c.Params).HasPredictor(), c.Kept)
        << c.Params.Predictor << " " << c.Params.Columns << " " << c.Params.BitsPerComponent;
  }
  // Without a usable predictor the data passes through as it was inflated.
  MemoryFile file(ZlibCompress("\x02\x01\x01\x01\x01"));
  EXPECT_EQ(TestSupport::ReadAllChars(*FlateOver(file, {12, 0, 1, 8})), "\x02\x01\x01\x01\x01");
}

}  // namespace
