// JPEG 2000 images through OpenJPEG: gray, RGB, RGB with alpha (SMaskInData), 16-bit
// samples, subsampled YCC, CMYK, tiles, the image's own colour space and Decode array, size
// bounds and damaged data; and the JPX filter stream passing the bytes through. The
// fixtures in tests/data/jpx are made by make_fixtures.py there (which documents the
// patterns computed again below).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ImageTestDocument.h"
#include "TestSupport.h"
#include "content/PDDeviceCMYKColorSpace.h"
#include "content/PDImageColorMap.h"
#include "filters/JPXStream.h"
#include "objects/PDStream.h"

namespace {

using TFormat = TkvImagePixels::TFormat;

// The size of the gray, RGB and RGBA fixtures. The formulas below repeat the patterns stored in
// those files, so the two must change together.
constexpr int kW = 5, kH = 4;

int Gray8(int x, int y) {
  // The largest value at this size is 4 * 40 + 3 * 7 = 181, so the remainder does not wrap yet; it
  // would on a wider image.
  return (x * 40 + y * 7) % 256;
}
std::array<uint8_t, 3> RGB8(int x, int y) {
  // All three channels stay within a byte: red reaches 200, green 180, and blue falls no lower
  // than 145.
  return {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 60),
          static_cast<uint8_t>(255 - x * 20 - y * 10)};
}
int Alpha8(int x, int y) {
  return (x + y) * 30;
}
int Gray16(int x, int y) {
  // The largest sample is 61077, so 16 bits hold it. The odd 77 gives the first pixel a small
  // value that IndexedSamplesAreNotScaled relies on.
  return x * 13000 + y * 3000 + 77;
}

std::string Fixture(const std::string& name) {
  return TestData("jpx", name);
}

// Returns the builder rather than an open document, so that a test can still add object 11, a soft
// mask or a palette, before opening it.
PdfBuilder JPXDocument(const std::string& dict, const std::string& data) {
  PdfBuilder pdf;
  pdf.Stream(10, "/Type /XObject /Subtype /Image /Filter /JPXDecode " + dict, data);
  return pdf;
}

TkvImagePixels Convert(const std::string& dict, const std::string& fixture) {
  ImageTestDocument doc(JPXDocument(dict, Fixture(fixture)));
  return doc.Pixels(10);
}

TEST(JPXImageTest, GrayDataWithoutColourSpaceIsGray) {
  // With no /ColorSpace in the dictionary, the single component of the data decides the format.
  TkvImagePixels pixels = Convert("/Width 5 /Height 4 /BitsPerComponent 8", "gray8.jp2");
  ASSERT_EQ(pixels.Format, TFormat::fmGray8);
  ASSERT_EQ(pixels.Width, kW);
  ASSERT_EQ(pixels.Height, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) EXPECT_EQ(GrayAt(pixels, x, y), Gray8(x, y)) << x << "," << y;
  }
}

TEST(JPXImageTest, DecodeArrayApplies) {
  TkvImagePixels pixels =
      Convert("/Width 5 /Height 4 /ColorSpace /DeviceGray /Decode [1 0]", "gray8.jp2");
  for (int y = 0; y < kH; ++y) {
    // Decode [1 0] mirrors each sample: the 40 at x 1, y 0 becomes 215.
    for (int x = 0; x < kW; ++x) EXPECT_EQ(GrayAt(pixels, x, y), 255 - Gray8(x, y));
  }
}

TEST(JPXImageTest, RGBDataIsRGBWithOrWithoutTheColourSpace) {
  for (const char* dict : {"/Width 5 /Height 4", "/Width 5 /Height 4 /ColorSpace /DeviceRGB",
                           // A space of more components than the data gives way to the data's.
                           "/Width 5 /Height 4 /ColorSpace /DeviceCMYK"}) {
    TkvImagePixels pixels = Convert(dict, "rgb8.jp2");
    ASSERT_EQ(pixels.Format, TFormat::fmRGB32) << dict;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) EXPECT_EQ(RGBAt(pixels, x, y), RGB8(x, y)) << dict;
    }
  }
}

TEST(JPXImageTest, SMaskInDataTakesTheAlphaChannel) {
  TkvImagePixels pixels = Convert("/Width 5 /Height 4 /SMaskInData 1", "rgba8.jp2");
  ASSERT_EQ(pixels.Format, TFormat::fmARGB32);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      auto rgb = RGB8(x, y);
      // Alpha sits in the top byte, then red, green and blue: x 1, y 1 has alpha 60 and colour 50,
      // 60, 225, which gives 0x3C323CE1. The alpha is widened to unsigned first because values of
      // 128 and more shifted by 24 would overflow an int.
      uint32_t expected = (uint32_t(Alpha8(x, y)) << 24) | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
      EXPECT_EQ(ARGBAt(pixels, x, y), expected) << x << "," << y;
    }
  }
}

TEST(JPXImageTest, WithoutSMaskInDataTheAlphaChannelIsIgnored) {
  TkvImagePixels pixels = Convert("/Width 5 /Height 4 /ColorSpace /DeviceRGB", "rgba8.jp2");
  ASSERT_EQ(pixels.Format, TFormat::fmRGB32);
  // This pixel has alpha 210 in the data, yet its colour comes out untouched: it is neither
  // blended nor multiplied by the alpha.
  EXPECT_EQ(RGBAt(pixels, 4, 3), RGB8(4, 3));
}

TEST(JPXImageTest, AnSMaskStreamWinsOverTheAlphaChannel) {
  PdfBuilder pdf =
      JPXDocument("/Width 5 /Height 4 /SMaskInData 1 /SMask 11 0 R", Fixture("rgba8.jp2"));
  // One mask pixel covers the whole image. Its 0x42 differs from the 150 (0x96) that the data's
  // own alpha channel has at x 3, y 2, so the check tells the two sources apart.
  pdf.Stream(11,
             "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
             "/BitsPerComponent 8",
             std::string(1, '\x42'));
  ImageTestDocument doc(pdf);
  TkvImagePixels pixels = doc.Pixels(10);
  EXPECT_EQ(ARGBAt(pixels, 3, 2) >> 24, 0x42u);
}

TEST(JPXImageTest, SixteenBitSamplesAreScaledToEight) {
  TkvImagePixels pixels = Convert("/Width 5 /Height 4", "gray16.jp2");
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Rounds to nearest: 13077 at x 1, y 0 is 50.88 on the 8-bit scale and must give 51, where
      // dropping the low byte would also give 51 but 61077 at x 4, y 3 needs 238 by rounding.
      EXPECT_EQ(GrayAt(pixels, x, y), (Gray16(x, y) * 255 + 32767) / 65535) << x << "," << y;
    }
  }
}

// Indices of an Indexed space are taken as they stand (limited to 255), not scaled.
TEST(JPXImageTest, IndexedSamplesAreNotScaled) {
  std::string palette;
  // The palette runs backwards, so a looked-up gray differs from the index it came from.
  for (int i = 0; i < 256; ++i) palette += static_cast<char>(255 - i);
  PdfBuilder pdf = JPXDocument("/Width 5 /Height 4 /ColorSpace [/Indexed /DeviceGray 255 11 0 R]",
                               Fixture("gray16.jp2"));
  pdf.Stream(11, "", palette);
  ImageTestDocument indexed(pdf);
  TkvImagePixels pixels = indexed.Pixels(10);
  // Sample 77 is used directly as the index and gives 178; scaled to eight bits it would be index
  // 0 and give 255. The next sample, 13077, is limited to index 255, whose gray is 0.
  EXPECT_EQ(GrayAt(pixels, 0, 0), 255 - 77);
  EXPECT_EQ(GrayAt(pixels, 1, 0), 0);
}

TEST(JPXImageTest, SubsampledYCCBecomesRGB) {
  TkvImagePixels pixels = Convert("/Width 4 /Height 4", "ycc420.j2k");
  ASSERT_EQ(pixels.Format, TFormat::fmRGB32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The integer divisions give each 2 x 2 block one chroma pair, as in the subsampled data,
      // while luma changes with every pixel. Cb and Cr are centred on zero by subtracting 128.
      double luma = 16 + x * 40 + y * 10, cb = 100 + (x / 2) * 30 - 128.0,
             cr = 140 + (y / 2) * 20 - 128.0;
      double expected[3] = {luma + 1.402 * cr, luma - 0.344136 * cb - 0.714136 * cr,
                            luma + 1.772 * cb};
      auto rgb = RGBAt(pixels, x, y);
      for (int c = 0; c < 3; ++c) {
        // Clamping is needed for the expectation too: at x 0, y 0 the blue works out as 16 - 1.772
        // * 28, about -34, and must show as 0. The tolerance of 1 leaves room for rounding in the
        // conversion.
        EXPECT_NEAR(rgb[c], std::clamp(expected[c], 0.0, 255.0), 1.0) << x << "," << y << " " << c;
      }
    }
  }
}

TEST(JPXImageTest, FourComponentsWithoutLabelAreCMYK) {
  TkvImagePixels pixels = Convert("/Width 2 /Height 2", "cmyk8.j2k");
  ASSERT_EQ(pixels.Format, TFormat::fmRGB32);
  TkvPDDeviceCMYKColorSpace cmyk;
  // Each of the four pixels has one component at full strength and the rest at zero, in reading
  // order: k = 2, yellow, is at x 0, y 1. Swapped components would therefore show up as the wrong
  // colour.
  for (int k = 0; k < 4; ++k) {
    TkvPDColorSpace::TColor color{};
    color[k] = TkvPDColorSpace::kFixedOne;
    TkvPDColorSpace::TRGB rgb{};
    cmyk.GetRGB(color, rgb);
    std::array<uint8_t, 3> expected{TkvPDImageColorMap::ToByte(rgb[0]),
                                    TkvPDImageColorMap::ToByte(rgb[1]),
                                    TkvPDImageColorMap::ToByte(rgb[2])};
    EXPECT_EQ(RGBAt(pixels, k % 2, k / 2), expected) << "component " << k;
  }
}

// ---- what cannot be decoded ----

std::string WithSize(std::string codestream, uint32_t size) {
  // SIZ follows SOC: marker (2), Lsiz (2), Rsiz (2), then Xsiz and Ysiz, and after the
  // image offsets XTsiz and YTsiz.
  for (size_t at : {size_t{8}, size_t{12}, size_t{24}, size_t{28}}) {
    // The fields are big-endian, highest byte first. Setting the tile size along with the image
    // size keeps the grid at a single tile, so that the size alone is at fault. The offsets count
    // from the SOC marker, so only a bare codestream fits, not a JP2 file.
    for (int i = 0; i < 4; ++i) codestream[at + i] = static_cast<char>(size >> (24 - 8 * i));
  }
  return codestream;
}

TEST(JPXImageTest, OversizedDeclarationIsRefusedBeforeDecoding) {
  // The first size makes ten billion pixels, more than 32 bits can count; the second is the
  // largest signed 32-bit value, where sums and products of sizes overflow most easily.
  for (uint32_t size : {100000u, 0x7FFFFFFFu}) {
    ImageTestDocument doc(JPXDocument("/Width 2 /Height 2", WithSize(Fixture("cmyk8.j2k"), size)));
    TkvImagePixels pixels;
    EXPECT_FALSE(TkvPDImageConverter(*doc.Image(10)).ToPixels(pixels)) << size;
    EXPECT_TRUE(pixels.Bytes.empty());
  }
}

TEST(JPXImageTest, TilesInProportionDecodeAndATileGridOutOfProportionIsRefused) {
  // 64 x 64 in 16 tiles of 16 x 16: every tile in its place.
  const std::string tiled = Fixture("tiled8.j2k");
  TkvImagePixels pixels = Convert("/Width 64 /Height 64", "tiled8.j2k");
  ASSERT_EQ(pixels.Width, 64);
  ASSERT_EQ(pixels.Height, 64);
  for (int y = 0; y < 64; ++y) {
    // Unlike the small patterns, this one wraps: the last pixel is 504 % 256 = 248. A tile put in
    // the wrong place shows as a mismatch.
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(GrayAt(pixels, x, y), (x * 3 + y * 5) % 256) << x << "," << y;
  }
  // The same header asking for tiles of 2 x 2 (1,024 of them) or of one pixel (4,096): a
  // decoder would set up the coding parameters of every tile before reading any; refused.
  for (uint32_t side : {2u, 1u}) {
    std::string grid = tiled;
    // Only XTsiz and YTsiz change; the image stays 64 x 64, so the refusal can come only from the
    // number of tiles.
    for (size_t at : {size_t{24}, size_t{28}}) {
      for (int i = 0; i < 4; ++i) grid[at + i] = static_cast<char>(side >> (24 - 8 * i));
    }
    ImageTestDocument doc(JPXDocument("/Width 64 /Height 64", grid));
    TkvImagePixels refused;
    EXPECT_FALSE(TkvPDImageConverter(*doc.Image(10)).ToPixels(refused)) << side;
  }
}

TEST(JPXImageTest, FarMorePacketsThanBytesAreRefused) {
  // The tiled fixture (1,726 bytes) declares 1 layer x 2 resolutions x 1 component x 16
  // tiles = 32 packets. Asking for 60,000 layers makes 1.9 million packets, each of which
  // would be visited although the data ends long before; 500 layers (16,000) stay allowed.
  std::string tiled = Fixture("tiled8.j2k");
  size_t cod = tiled.find("\xFF\x52");
  ASSERT_NE(cod, std::string::npos);
  for (auto [layers, decodes] : {std::pair{60000, false}, std::pair{500, true}}) {
    std::string layered = tiled;
    // The layer count follows the COD marker (2 bytes), its length (2), the style byte and the
    // progression order, hence offset 6. It is 16 bits, high byte first: 60000 is stored as EA 60
    // and 500 as 01 F4.
    layered[cod + 6] = static_cast<char>(layers >> 8);
    layered[cod + 7] = static_cast<char>(layers & 0xFF);
    ImageTestDocument doc(JPXDocument("/Width 64 /Height 64", layered));
    TkvImagePixels pixels;
    EXPECT_EQ(TkvPDImageConverter(*doc.Image(10)).ToPixels(pixels), decodes) << layers;
  }
}

TEST(JPXImageTest, DamagedDataEndsQuietly) {
  const std::string bytes = Fixture("rgb8.jp2");
  // The cuts start at an empty stream and move on by 7 bytes, so they fall in the file's boxes as
  // well as in the codestream. When pixels do come out, they must have the full width and a
  // complete buffer.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    ImageTestDocument doc(JPXDocument("/Width 5 /Height 4", bytes.substr(0, cut)));
    TkvImagePixels pixels;
    if (TkvPDImageConverter(*doc.Image(10)).ToPixels(pixels)) {
      EXPECT_EQ(pixels.Width, kW);
      EXPECT_EQ(pixels.Bytes.size(), static_cast<size_t>(pixels.Stride) * pixels.Height);
    }
  }
  std::string flipped = bytes;
  for (size_t i = 90; i < flipped.size(); i += 13) flipped[i] = static_cast<char>(~flipped[i]);
  ImageTestDocument doc(JPXDocument("/Width 5 /Height 4", flipped));
  TkvImagePixels pixels;
  // No result is expected of the inverted bytes; the conversion only has to return.
  TkvPDImageConverter(*doc.Image(10)).ToPixels(pixels);
  ImageTestDocument garbage(JPXDocument("/Width 5 /Height 4", "not JPEG 2000"));
  EXPECT_FALSE(TkvPDImageConverter(*garbage.Image(10)).ToPixels(pixels));
}

// ---- the filter stream ----

TEST(JPXStreamTest, HandsTheStoredBytesOnUnchangedEveryPass) {
  const std::string bytes = Fixture("rgb8.jp2");
  ImageTestDocument doc(JPXDocument("/Width 5 /Height 4", bytes));
  auto* stream = static_cast<TkvPDStream*>(doc.Object(10));
  TkvStream* data = stream->DataStream();
  ASSERT_EQ(data->GetKind(), TkvStreamKind::skJPX);
  EXPECT_EQ(TestSupport::ReadAllChars(*data), bytes);
  // The second read must give the same bytes, so the data can be passed over more than once;
  // ReadAll on the stream object then has to agree with both.
  EXPECT_EQ(TestSupport::ReadAllChars(*data), bytes);
  EXPECT_EQ(stream->ReadAll(), bytes);
}

}  // namespace
