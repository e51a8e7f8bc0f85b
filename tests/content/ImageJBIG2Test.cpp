// JBIG2 images: the decoder over jbig2dec (global segments, pieces of 4096 bytes, polarity,
// the page size per decoder, damaged data) and JBIG2 images turned into pixels. The
// fixtures in tests/data/jbig2 are made by make_fixtures.py there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageTestDocument.h"
#include "base/RefPtr.h"
#include "filters/JBIG2Decode.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

using TFormat = TkvImagePixels::TFormat;

// A binary PBM page: width, height and one bool per pixel (true for black).
struct TPage {
  int Width = 0;
  int Height = 0;
  std::vector<bool> Black;
};

// Reads only the plain layout "P4", newline, width and height, newline, raster; a comment line in
// the header would break it. Rows are padded to whole bytes, so 13 pixels take two.
TPage ReadPBM(const std::string& bytes) {
  TPage page;
  size_t at = 3;  // "P4\n"
  size_t end = bytes.find('\n', at);
  sscanf(bytes.substr(at, end - at).c_str(), "%d %d", &page.Width, &page.Height);
  const size_t rowBytes = (page.Width + 7) / 8;
  for (int y = 0; y < page.Height; ++y) {
    for (int x = 0; x < page.Width; ++x) {
      uint8_t byte = static_cast<uint8_t>(bytes[end + 1 + y * rowBytes + x / 8]);
      // The leftmost pixel is the highest bit: x = 9 is found in byte 1 under mask 0x40. A set bit
      // is black in PBM, the opposite of the decoder's rows at polarity 1.
      page.Black.push_back(byte & (0x80 >> (x % 8)));
    }
  }
  return page;
}

TkvRefPtr<TkvStream> Memory(const std::string& bytes) {
  return TkvRefPtr<TkvStream>::Adopt(
      new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(std::string_view(bytes))));
}

// The decoder's rows as pixels (true for black), at polarity 1.
std::vector<bool> Black(const std::vector<uint8_t>& rows, int width, int height) {
  // The padding bits at the end of a row are skipped, so the result has exactly width * height
  // entries and compares directly with TPage::Black.
  std::vector<bool> black;
  const size_t rowBytes = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      black.push_back(!(rows[y * rowBytes + x / 8] & (0x80 >> (x % 8))));
  }
  return black;
}

std::string Fixture(const std::string& name) {
  return TestData("jbig2", name);
}

// ---- the decoder ----

TEST(JBIG2DecodeTest, DecodesAGenericRegionIntoSamplesWithZeroForBlack) {
  TPage page = ReadPBM(Fixture("generic.pbm"));
  auto data = Memory(Fixture("generic.jb2"));
  TkvJBIG2Decode decoder;
  std::vector<uint8_t> rows;
  ASSERT_TRUE(decoder.Decode(*data, 1, rows));
  // The size is asserted before the pixels because Black indexes the rows by the page's width and
  // height and would read past a smaller buffer.
  ASSERT_EQ(decoder.Width(), page.Width);
  ASSERT_EQ(decoder.Height(), page.Height);
  // For the 13 x 7 page this is 2 bytes a row, 14 in all.
  EXPECT_EQ(rows.size(), static_cast<size_t>((page.Width + 7) / 8 * page.Height));
  EXPECT_EQ(Black(rows, page.Width, page.Height), page.Black);
}

TEST(JBIG2DecodeTest, PolarityZeroSwapsBlackAndWhite) {
  auto data = Memory(Fixture("generic.jb2"));
  TkvJBIG2Decode decoder;
  std::vector<uint8_t> normal, swapped;
  ASSERT_TRUE(decoder.Decode(*data, 1, normal));
  // The first decode has consumed the stream, so it must be rewound before the same data can be
  // decoded again.
  data->Reset();
  ASSERT_TRUE(decoder.Decode(*data, 0, swapped));
  ASSERT_EQ(normal.size(), swapped.size());
  // Whole bytes are compared, so the unused bits at the end of each row have to be swapped too.
  // The cast brings the complement, which is computed as an int, back to eight bits.
  for (size_t i = 0; i < normal.size(); ++i)
    EXPECT_EQ(normal[i], static_cast<uint8_t>(~swapped[i]));
}

// The data is longer than one 4096-byte piece.
TEST(JBIG2DecodeTest, DataLongerThanOnePieceDecodesWhole) {
  std::string bytes = Fixture("noise.jb2");
  // Guards the fixture: were it regenerated at 4096 bytes or less, the test would still pass
  // without crossing a piece boundary.
  ASSERT_GT(bytes.size(), TkvJBIG2Decode::kChunkSize);
  TPage page = ReadPBM(Fixture("noise.pbm"));
  auto data = Memory(bytes);
  TkvJBIG2Decode decoder;
  std::vector<uint8_t> rows;
  ASSERT_TRUE(decoder.Decode(*data, 1, rows));
  EXPECT_EQ(Black(rows, decoder.Width(), decoder.Height()), page.Black);
}

TEST(JBIG2DecodeTest, SymbolsInGlobalSegmentsNeedTheGlobals) {
  TPage page = ReadPBM(Fixture("text.pbm"));
  auto data = Memory(Fixture("text.jb2"));
  auto globals = Memory(Fixture("text_globals.jb2"));
  TkvJBIG2Decode decoder;
  std::vector<uint8_t> rows;
  ASSERT_TRUE(decoder.Decode(*data, globals.Get(), 1, rows));
  EXPECT_EQ(Black(rows, decoder.Width(), decoder.Height()), page.Black);

  // The same decoder runs again without globals. Symbols left over from the first call would show
  // up as black pixels here; an all-white page proves that each call starts afresh. A missing
  // symbol dictionary does not make the decode fail, as the page itself is still there.
  data->Reset();
  ASSERT_TRUE(decoder.Decode(*data, 1, rows));
  EXPECT_EQ(Black(rows, decoder.Width(), decoder.Height()),
            std::vector<bool>(page.Black.size(), false));
}

// Without a page the decoder says so, and its size stays the last page's; each decoder
// keeps its own.
TEST(JBIG2DecodeTest, NoPageKeepsTheSizeOfTheLastPage) {
  // Both decoders work in turn on pages of different width, 13 and 12, so a size shared between
  // them would show in the first decoder's value.
  TkvJBIG2Decode first, second;
  std::vector<uint8_t> rows;
  auto generic = Memory(Fixture("generic.jb2"));
  auto text = Memory(Fixture("text.jb2"));
  ASSERT_TRUE(first.Decode(*generic, 1, rows));
  ASSERT_TRUE(second.Decode(*text, 1, rows));
  EXPECT_EQ(first.Width(), 13);
  EXPECT_EQ(second.Width(), 12);
  auto garbage = Memory("not JBIG2 at all, only words");
  EXPECT_FALSE(first.Decode(*garbage, 1, rows));
  // A failed decode empties the rows left by the previous one but keeps Width and Height. Callers
  // must go by the return value, since the size alone does not tell whether a page came out.
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(first.Width(), 13);
  EXPECT_EQ(first.Height(), 7);
}

// Damage anywhere in the data ends the decode quietly with what there is.
TEST(JBIG2DecodeTest, DamagedDataEndsQuietly) {
  const std::string bytes = Fixture("noise.jb2");
  // The cuts run from the first few bytes to just before the end. Either result is accepted, but a
  // decode that reports success must deliver rows for the full page size it declares.
  for (size_t cut : {size_t{5}, size_t{20}, size_t{60}, size_t{500}, bytes.size() - 3}) {
    auto data = Memory(bytes.substr(0, cut));
    TkvJBIG2Decode decoder;
    std::vector<uint8_t> rows;
    if (decoder.Decode(*data, 1, rows)) {
      EXPECT_EQ(rows.size(), static_cast<size_t>((decoder.Width() + 7) / 8 * decoder.Height()));
    }
  }
  std::string flipped = bytes;
  // The first 40 bytes stay intact and then every 97th byte is inverted, which spreads the damage
  // over the rest of the data.
  for (size_t i = 40; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(~flipped[i]);
  auto data = Memory(flipped);
  TkvJBIG2Decode decoder;
  std::vector<uint8_t> rows;
  // The result is left open on purpose: the check is that the call returns at all.
  decoder.Decode(*data, 1, rows);
}

// A page of 60000 × 60000 pixels would take 450 megabytes; the library's allocations are
// held to a budget below that, so no page comes out.
TEST(JBIG2DecodeTest, HugePageIsRefusedByTheMemoryBudget) {
  // Keeps the test meaningful: if the limit were raised to 450,000,000 bytes or more, the build
  // would stop here. The size_t operands matter, as 60000 * 60000 does not fit a 32-bit int.
  static_assert(size_t{60000} * 60000 / 8 > TkvJBIG2Decode::kMemoryLimit);
  std::string bytes = Fixture("generic.jb2");
  // The page information segment's data starts after its 11-byte header.
  const std::string huge = std::string("\x00\x00\xEA\x60", 4);
  // Bytes 11 to 14 hold the page width and 15 to 18 the height, both big-endian; 0x0000EA60 is
  // 60000. The string above is built with an explicit length because it begins with zero bytes.
  bytes.replace(11, 4, huge);
  bytes.replace(15, 4, huge);
  auto data = Memory(bytes);
  TkvJBIG2Decode decoder;
  std::vector<uint8_t> rows;
  EXPECT_FALSE(decoder.Decode(*data, 1, rows));
  EXPECT_TRUE(rows.empty());
}

// ---- JBIG2 images ----

PdfBuilder JBIG2Document(const std::string& dict, const std::string& data,
                         const std::string& globals = "") {
  PdfBuilder pdf;
  pdf.Stream(10, "/Type /XObject /Subtype /Image /Filter /JBIG2Decode " + dict, data);
  // The globals are object 11 by convention, and adding them does not connect them: dict has to
  // name them through /JBIG2Globals 11 0 R.
  if (!globals.empty()) pdf.Stream(11, "", globals);
  return pdf;
}

std::vector<bool> BlackPixels(const TkvImagePixels& pixels) {
  std::vector<bool> black;
  for (int y = 0; y < pixels.Height; ++y) {
    for (int x = 0; x < pixels.Width; ++x) {
      uint8_t gray = GrayAt(pixels, x, y);
      // A bilevel image must come out as pure black or white. The check does not stop the loop, so
      // the vector still gets one entry a pixel.
      EXPECT_TRUE(gray == 0 || gray == 255);
      black.push_back(gray == 0);
    }
  }
  return black;
}

// The page's size wins over the dictionary's.
TEST(JBIG2ImageTest, GrayImageShowsThePage) {
  TPage page = ReadPBM(Fixture("generic.pbm"));
  // The dictionary claims 5 x 5 while the page is 13 x 7, so following the dictionary would fail
  // the size checks.
  ImageTestDocument doc(JBIG2Document(
      "/Width 5 /Height 5 /ColorSpace /DeviceGray /BitsPerComponent 1", Fixture("generic.jb2")));
  TkvImagePixels pixels = doc.Pixels(10);
  ASSERT_EQ(pixels.Format, TFormat::fmGray8);
  ASSERT_EQ(pixels.Width, page.Width);
  ASSERT_EQ(pixels.Height, page.Height);
  EXPECT_EQ(BlackPixels(pixels), page.Black);
}

TEST(JBIG2ImageTest, DecodeOneZeroInvertsTheImage) {
  TPage page = ReadPBM(Fixture("generic.pbm"));
  ImageTestDocument doc(
      JBIG2Document("/Width 13 /Height 7 /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0]",
                    Fixture("generic.jb2")));
  std::vector<bool> inverted;
  for (bool black : page.Black) inverted.push_back(!black);
  EXPECT_EQ(BlackPixels(doc.Pixels(10)), inverted);
}

TEST(JBIG2ImageTest, GlobalsComeFromTheDecodeParameters) {
  TPage page = ReadPBM(Fixture("text.pbm"));
  // The image-level twin of the decoder's globals test: the same data shows its symbols with the
  // globals attached and a blank white page without them.
  ImageTestDocument with(
      JBIG2Document("/Width 12 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                    "/DecodeParms << /JBIG2Globals 11 0 R >>",
                    Fixture("text.jb2"), Fixture("text_globals.jb2")));
  EXPECT_EQ(BlackPixels(with.Pixels(10)), page.Black);
  ImageTestDocument without(JBIG2Document(
      "/Width 12 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 1", Fixture("text.jb2")));
  EXPECT_EQ(BlackPixels(without.Pixels(10)), std::vector<bool>(page.Black.size(), false));
}

TEST(JBIG2ImageTest, ImageMaskPaintsTheBlackPixels) {
  TPage page = ReadPBM(Fixture("generic.pbm"));
  ImageTestDocument doc(
      JBIG2Document("/Width 13 /Height 7 /ImageMask true", Fixture("generic.jb2")));
  // A mask has no colour of its own, so the fill colour of the graphics state supplies it. Black
  // pixels are sample 0, the painted value, and become opaque green, 0xFF00FF00; the others stay
  // fully transparent, 0.
  auto green = FillState(0, 1, 0);
  TkvImagePixels pixels = doc.Pixels(10, green.get());
  ASSERT_EQ(pixels.Format, TFormat::fmARGB32);
  for (int i = 0; i < page.Width * page.Height; ++i) {
    // The index runs over the page row by row: at width 13, i = 14 is x 1, y 1.
    EXPECT_EQ(ARGBAt(pixels, i % page.Width, i / page.Width), page.Black[i] ? 0xFF00FF00u : 0u)
        << "pixel " << i;
  }
}

TEST(JBIG2ImageTest, IndexedImageLooksUpBlackAsIndexZero) {
  ImageTestDocument doc(JBIG2Document(
      "/Width 13 /Height 7 /ColorSpace [/Indexed /DeviceRGB 1 <FF0000 FFFFFF>] /BitsPerComponent 1",
      Fixture("generic.jb2")));
  TkvImagePixels pixels = doc.Pixels(10);
  // In the fixture the first pixel is black and the second white. Black is sample 0 and picks the
  // first palette entry, red; white is sample 1 and picks the second.
  EXPECT_EQ(RGBAt(pixels, 0, 0), (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(RGBAt(pixels, 1, 0), (std::array<uint8_t, 3>{255, 255, 255}));
}

TEST(JBIG2ImageTest, DataWithoutAPageGivesNoPixels) {
  ImageTestDocument doc(
      JBIG2Document("/Width 13 /Height 7 /ColorSpace /DeviceGray /BitsPerComponent 1", "garbage"));
  TkvImagePixels pixels;
  EXPECT_FALSE(TkvPDImageConverter(*doc.Image(10)).ToPixels(pixels));
  // The declared 13 x 7 is not used to make up a blank image when no page was decoded.
  EXPECT_TRUE(pixels.Bytes.empty());
}

}  // namespace
