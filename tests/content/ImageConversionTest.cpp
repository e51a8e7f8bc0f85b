// Images into pixels: sample depths, Decode arrays, Indexed and Separation spaces, image
// masks, colour keys, soft and stencil masks (also at another size than the image), the
// size bound, data that ends early and the fast paths.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ImageTestDocument.h"
#include "TestSupport.h"
#include "content/PDDeviceCMYKColorSpace.h"
#include "content/PDImageColorMap.h"

namespace {

using TestSupport::Bytes;

using TFormat = TkvImagePixels::TFormat;

// An image XObject stream: dict holds the entries after /Subtype.
PdfBuilder& Image(PdfBuilder& pdf, int number, const std::string& dict, const std::string& data) {
  return pdf.Stream(number, "/Type /XObject /Subtype /Image " + dict, data);
}

// The image of object 10 of a document that holds only it (and objects from more).
TkvImagePixels Convert(const std::string& dict, const std::string& data,
                       const TkvPDState* state = nullptr, void (*more)(PdfBuilder&) = nullptr) {
  // The builder and the document both end with this call, so the pixels handed back have to hold
  // their own bytes.
  PdfBuilder pdf;
  Image(pdf, 10, dict, data);
  // Runs before the document is opened, because objects added later would not be in it. As more is
  // a plain function pointer, only lambdas without captures can be passed.
  if (more) more(pdf);
  ImageTestDocument doc(pdf);
  return doc.Pixels(10, state);
}

// Lists the levels row by row from y = 0, left to right, so an expected list reads in the same
// order as the samples. It walks Width and Height rather than the raw bytes, which keeps the
// padding at the end of a row out of the comparison.
std::vector<uint8_t> GrayValues(const TkvImagePixels& pixels) {
  std::vector<uint8_t> values;
  for (int y = 0; y < pixels.Height; ++y) {
    for (int x = 0; x < pixels.Width; ++x) values.push_back(GrayAt(pixels, x, y));
  }
  return values;
}

// Same order as GrayValues. A value has its alpha in the top byte, then red, green and blue, so
// 0xFFFF0000 is opaque red.
std::vector<uint32_t> ARGBValues(const TkvImagePixels& pixels) {
  std::vector<uint32_t> values;
  for (int y = 0; y < pixels.Height; ++y) {
    for (int x = 0; x < pixels.Width; ++x) values.push_back(ARGBAt(pixels, x, y));
  }
  return values;
}

// ---- sample depths ----

struct TDepthCase {
  int Bits;
  int Width;
  int Height;
  // Packed samples, the first one in the highest bits of a byte.
  std::string Data;
  // Width * Height expected levels, row after row.
  std::vector<uint8_t> Gray;
};

class ImageDepthTest : public testing::TestWithParam<TDepthCase> {};

TEST_P(ImageDepthTest, DeviceGraySamplesBecomeGrayLevels) {
  const TDepthCase& c = GetParam();
  TkvImagePixels pixels =
      Convert("/Width " + std::to_string(c.Width) + " /Height " + std::to_string(c.Height) +
                  " /ColorSpace /DeviceGray /BitsPerComponent " + std::to_string(c.Bits),
              c.Data);
  // The format and the size are asserted first, since GrayValues reads the pixels by them and a
  // mismatch would make its list meaningless.
  ASSERT_EQ(pixels.Format, TFormat::fmGray8);
  ASSERT_EQ(pixels.Width, c.Width);
  ASSERT_EQ(pixels.Height, c.Height);
  // Rows are padded to whole groups of four bytes, so three gray pixels take a stride of at least
  // 4.
  EXPECT_EQ(pixels.Stride % 4, 0);
  EXPECT_EQ(GrayValues(pixels), c.Gray);
}

// Below 16 bits a sample is scaled so that its largest value gives 255: the step is 255 at 1 bit,
// 85 at 2 bits and 17 at 4 bits. In the 2-bit case 0b00011000 splits into 00, 01, 10 and two
// unused bits, which gives 0, 85, 170. The next row starts with a fresh byte, 0b11100100, and
// gives 255, 170, 85.
INSTANTIATE_TEST_SUITE_P(
    Depths, ImageDepthTest,
    testing::Values(
        // Each row starts on a byte boundary.
        TDepthCase{1, 4, 2, Bytes({0b10110000, 0b01000000}), {255, 0, 255, 255, 0, 255, 0, 0}},
        TDepthCase{2, 3, 2, Bytes({0b00011000, 0b11100100}), {0, 85, 170, 255, 170, 85}},
        // Width 3 at 4 bits: two bytes a row, the last four bits unused.
        TDepthCase{4, 3, 2, Bytes({0x0F, 0x5A, 0x12, 0x3F}), {0, 255, 85, 17, 34, 51}},
        TDepthCase{8, 3, 1, Bytes({0, 127, 255}), {0, 127, 255}},
        // 16 bits: the high byte of each sample.
        TDepthCase{16, 3, 1, Bytes({0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF}), {0x12, 0xAB, 0xFF}}),
    [](const auto& info) {
      // gtest takes only unique names made of letters, digits and underscores, so the text with
      // its space goes through CaseName together with the index.
      return TestSupport::CaseName(info.index, std::to_string(info.param.Bits) + " bits");
    });

// The low bytes matter here: 0x40FF scaled to the nearest 8-bit level would be 0x41, so the
// expected 0x40 holds the conversion to cutting off the low byte.
TEST(ImageConversionTest, SixteenBitRGBTakesTheHighBytes) {
  TkvImagePixels pixels = Convert("/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 16",
                                  Bytes({0x80, 0x01, 0x40, 0xFF, 0xC0, 0x00}));
  EXPECT_EQ(RGBAt(pixels, 0, 0), (std::array<uint8_t, 3>{0x80, 0x40, 0xC0}));
}

// ---- Decode arrays ----

TEST(ImageConversionTest, OneBitGrayWithDecodeOneZeroMapsZeroToWhite) {
  // The bits are 0 and 1. Decode [1 0] turns sample 0 into 1.0, which is 255, and sample 1 into 0.
  TkvImagePixels pixels =
      Convert("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0]",
              Bytes({0b01000000}));
  EXPECT_EQ(GrayValues(pixels), (std::vector<uint8_t>{255, 0}));
}

TEST(ImageConversionTest, DecodeArrayRemapsEachComponent) {
  // Each component has its own pair. Red runs from 1 to 0, so 255 becomes 0. Green runs from 0 to
  // 0.5, so 200 becomes 100. Blue keeps its 30.
  TkvImagePixels pixels = Convert(
      "/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [1 0 0 0.5 0 1]",
      Bytes({255, 200, 30}));
  EXPECT_EQ(RGBAt(pixels, 0, 0), (std::array<uint8_t, 3>{0, 100, 30}));
}

TEST(ImageConversionTest, DecodeArrayOfTheWrongSizeMapsEverySampleToZero) {
  // RGB needs six Decode numbers and gets two. The array is neither ignored nor filled up with
  // defaults: all three components come out as 0, so the pixel is black.
  TkvImagePixels rgb =
      Convert("/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [0 1]",
              Bytes({255, 200, 30}));
  EXPECT_EQ(RGBAt(rgb, 0, 0), (std::array<uint8_t, 3>{0, 0, 0}));
  // Zero in CMYK is white.
  TkvImagePixels cmyk =
      Convert("/Width 1 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8 /Decode [0 1 0 1]",
              Bytes({255, 255, 255, 255}));
  EXPECT_EQ(RGBAt(cmyk, 0, 0), (std::array<uint8_t, 3>{255, 255, 255}));
}

// ---- Indexed and Separation ----

TEST(ImageConversionTest, IndexedWithHivalOneMapsSamplesToItsTwoEntries) {
  // The 1 after the base space is the highest index, not the number of entries, so the table holds
  // two colours of three bytes. Samples are used as indices without scaling: 0, 1, 0 gives red,
  // blue, red.
  TkvImagePixels pixels = Convert(
      "/Width 3 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <FF0000 0000FF>] "
      "/BitsPerComponent 1",
      Bytes({0b01000000}));
  ASSERT_EQ(pixels.Format, TFormat::fmRGB32);
  EXPECT_EQ(RGBAt(pixels, 0, 0), (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(RGBAt(pixels, 1, 0), (std::array<uint8_t, 3>{0, 0, 255}));
  EXPECT_EQ(RGBAt(pixels, 2, 0), (std::array<uint8_t, 3>{255, 0, 0}));
}

TEST(ImageConversionTest, IndexedIndicesBeyondHivalTakeTheLastEntry) {
  // An 8-bit sample can name far more entries than the table has. Index 200 is held to 1, the
  // highest one, and shows green instead of reading past the table.
  TkvImagePixels pixels = Convert(
      "/Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <FF0000 00FF00>] "
      "/BitsPerComponent 8",
      Bytes({0, 200}));
  EXPECT_EQ(RGBAt(pixels, 1, 0), (std::array<uint8_t, 3>{0, 255, 0}));
}

TEST(ImageConversionTest, IndexedDecodeOneZeroSwapsTheEntries) {
  // For an Indexed space Decode yields indices, not colour levels: with [1 0] sample 0 becomes
  // index 1 (blue) and sample 1 becomes index 0 (red).
  TkvImagePixels pixels = Convert(
      "/Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <FF0000 0000FF>] "
      "/BitsPerComponent 1 /Decode [1 0]",
      Bytes({0b01000000}));
  EXPECT_EQ(RGBAt(pixels, 0, 0), (std::array<uint8_t, 3>{0, 0, 255}));
  EXPECT_EQ(RGBAt(pixels, 1, 0), (std::array<uint8_t, 3>{255, 0, 0}));
}

TEST(ImageConversionTest, IndexedOverGrayIsAGrayImage) {
  // With a gray base a table entry is a single byte, so <40C0> holds two entries.
  TkvImagePixels pixels =
      Convert("/Width 2 /Height 1 /ColorSpace [/Indexed /DeviceGray 1 <40C0>] /BitsPerComponent 1",
              Bytes({0b01000000}));
  EXPECT_EQ(GrayValues(pixels), (std::vector<uint8_t>{0x40, 0xC0}));
}

// A lookup stream shorter than the palette: the missing entries are black, and nothing is
// read past the data.
TEST(ImageConversionTest, IndexedWithShortLookupStreamReadsNoFurther) {
  // A highest index of 3 calls for 4 * 3 = 12 bytes, and the stream has 3. Entry 0 is complete;
  // entry 3 would start at byte 9, past the end.
  TkvImagePixels pixels =
      Convert("/Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 3 11 0 R] /BitsPerComponent 8",
              Bytes({0, 3}), nullptr, [](PdfBuilder& pdf) {
                pdf.Stream(11, "", Bytes({10, 20, 30}));
              });
  EXPECT_EQ(RGBAt(pixels, 0, 0), (std::array<uint8_t, 3>{10, 20, 30}));
  EXPECT_EQ(RGBAt(pixels, 1, 0), (std::array<uint8_t, 3>{0, 0, 0}));
}

// Gives the expected RGB bytes of a CMYK colour with components from 0 to 1. It asks the colour
// space class directly and rounds with the colour map's own ToByte, so the tests compare the image
// path with a single conversion and need no fixed RGB numbers for CMYK.
std::array<uint8_t, 3> CMYKToBytes(double c, double m, double y, double k) {
  TkvPDDeviceCMYKColorSpace cmyk;
  // The braces zero whatever the four assignments below do not set.
  TkvPDColorSpace::TColor color{};
  color[0] = TkvPDColorSpace::ToFixed(c);
  color[1] = TkvPDColorSpace::ToFixed(m);
  color[2] = TkvPDColorSpace::ToFixed(y);
  color[3] = TkvPDColorSpace::ToFixed(k);
  TkvPDColorSpace::TRGB rgb{};
  cmyk.GetRGB(color, rgb);
  return {TkvPDImageColorMap::ToByte(rgb[0]), TkvPDImageColorMap::ToByte(rgb[1]),
          TkvPDImageColorMap::ToByte(rgb[2])};
}

TEST(ImageConversionTest, SeparationSamplesAreTintsThroughTheTransform) {
  // The transform is linear, C0 + t * (C1 - C0). Sample 0 is tint 0 and gives no ink, sample 255
  // is tint 1 and gives full magenta.
  TkvImagePixels pixels = Convert(
      "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Separation /Spot /DeviceCMYK "
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>]",
      Bytes({0, 255}));
  ASSERT_EQ(pixels.Format, TFormat::fmRGB32);
  EXPECT_EQ(RGBAt(pixels, 0, 0), CMYKToBytes(0, 0, 0, 0));
  EXPECT_EQ(RGBAt(pixels, 1, 0), CMYKToBytes(0, 1, 0, 0));
}

TEST(ImageConversionTest, SeparationOverGrayIsAGrayImage) {
  // The transform gives gray = 1 - tint. Sample 51 is tint 0.2, so the gray is 0.8, which is 204.
  TkvImagePixels pixels = Convert(
      "/Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace [/Separation /All /DeviceGray "
      "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]",
      Bytes({0, 51, 255}));
  EXPECT_EQ(GrayValues(pixels), (std::vector<uint8_t>{255, 204, 0}));
}

// A sampled tint transform whose data is shorter than its table is refused as a whole; the
// image then shows what the colour space shows without a transform.
TEST(ImageConversionTest, SeparationWithShortSampledTransformReadsNoFurther) {
  // Object 11 declares four 8-bit table entries but holds two bytes. Object 12 declares two and
  // holds both. Both are in the two documents below, and the colour space picks one.
  auto more = [](PdfBuilder& pdf) {
    pdf.Stream(11, "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [4] /BitsPerSample 8",
               Bytes({255, 128}));
    pdf.Stream(12, "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8",
               Bytes({255, 0}));
  };
  TkvImagePixels shortData = Convert(
      "/Width 2 /Height 1 /BitsPerComponent 8 "
      "/ColorSpace [/Separation /Spot /DeviceGray 11 0 R]",
      Bytes({0, 255}), nullptr, more);
  EXPECT_EQ(GrayValues(shortData), (std::vector<uint8_t>{0, 0}));
  // The counterpart with a complete table: tint 0 reads 255 and tint 1 reads 0. It shows that the
  // zeros above come from the short data and not from sampled transforms as such.
  TkvImagePixels whole = Convert(
      "/Width 2 /Height 1 /BitsPerComponent 8 "
      "/ColorSpace [/Separation /Spot /DeviceGray 12 0 R]",
      Bytes({0, 255}), nullptr, more);
  EXPECT_EQ(GrayValues(whole), (std::vector<uint8_t>{255, 0}));
}

// ---- pixels of more than one component through the colour space ----

TEST(ImageConversionTest, CMYKPixelsConvertOneByOneAndRepeatedOnesAlike) {
  // Equal colours are kept apart (0 and 2, 1 and 4), so a result reused from an earlier pixel has
  // to be found by its value and not taken from the neighbour.
  const std::vector<std::array<int, 4>> colours = {{0, 0, 0, 0},   {255, 0, 0, 0},
                                                   {0, 0, 0, 0},   {10, 200, 30, 40},
                                                   {255, 0, 0, 0}, {0, 0, 0, 255}};
  std::string data;
  for (const auto& c : colours) data += Bytes({c[0], c[1], c[2], c[3]});
  TkvImagePixels pixels =
      Convert("/Width 3 /Height 2 /ColorSpace /DeviceCMYK /BitsPerComponent 8", data);
  for (int i = 0; i < 6; ++i) {
    const auto& c = colours[i];
    // The index runs through the rows of three: pixel 4 is at x = 1, y = 1.
    EXPECT_EQ(RGBAt(pixels, i % 3, i / 3),
              CMYKToBytes(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0))
        << "pixel " << i;
  }
}

// The copy taken for plain 8-bit RGB and gray gives what the general mapping gives.
TEST(ImageConversionTest, FastPathsAgreeWithTheGeneralMapping) {
  // The three channels run differently, so swapped channels would show. Red rises, green falls,
  // and blue takes steps of 7 modulo 256, which also reaches all 256 values because 7 is odd; at i
  // = 37 it is 259 & 255 = 3.
  std::string rgb, gray;
  for (int i = 0; i < 256; ++i) {
    rgb += Bytes({i, 255 - i, (i * 7) & 255});
    gray += static_cast<char>(i);
  }
  TkvImagePixels fast =
      Convert("/Width 256 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", rgb);
  // This Decode maps each component onto itself, so it must not change any value.
  TkvImagePixels general = Convert(
      "/Width 256 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [0 1 0 1 0 1]", rgb);
  // Whole buffers are compared, including any bytes that are not colour.
  EXPECT_EQ(fast.Bytes, general.Bytes);
  // Equal buffers alone would also pass if both were wrong in the same way, so the pixels are
  // checked against the source values too.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(RGBAt(fast, i, 0),
              (std::array<uint8_t, 3>{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                      static_cast<uint8_t>((i * 7) & 255)}))
        << "pixel " << i;
  }

  TkvImagePixels fastGray =
      Convert("/Width 256 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", gray);
  TkvImagePixels generalGray = Convert(
      "/Width 256 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [0 1]", gray);
  EXPECT_EQ(fastGray.Bytes, generalGray.Bytes);

  // The profile stream is empty and says only that there are three components. The image must then
  // come out exactly like DeviceRGB.
  TkvImagePixels icc =
      Convert("/Width 256 /Height 1 /ColorSpace [/ICCBased 11 0 R] /BitsPerComponent 8", rgb,
              nullptr, [](PdfBuilder& pdf) { pdf.Stream(11, "/N 3", ""); });
  EXPECT_EQ(icc.Bytes, fast.Bytes);
}

// ---- image masks ----

TEST(ImageConversionTest, ImageMaskPaintsTheFillColourWhereSamplesAreZero) {
  // Convert takes a bare pointer to the state, so red has to stay alive until the call is done.
  auto red = FillState(1, 0, 0);
  TkvImagePixels pixels =
      Convert("/Width 4 /Height 1 /ImageMask true", Bytes({0b01010000}), red.get());
  ASSERT_EQ(pixels.Format, TFormat::fmARGB32);
  // The bits are 0, 1, 0, 1. Unpainted pixels are 0 throughout, without the fill colour.
  EXPECT_EQ(ARGBValues(pixels), (std::vector<uint32_t>{0xFFFF0000, 0, 0xFFFF0000, 0}));
}

TEST(ImageConversionTest, ImageMaskDecodeOneZeroPaintsWhereSamplesAreOne) {
  auto blue = FillState(0, 0, 1);
  // The same bits as in the test before, with the painted and the empty pixels exchanged.
  TkvImagePixels pixels =
      Convert("/Width 4 /Height 1 /ImageMask true /Decode [1 0]", Bytes({0b01010000}), blue.get());
  EXPECT_EQ(ARGBValues(pixels), (std::vector<uint32_t>{0, 0xFF0000FF, 0, 0xFF0000FF}));
}

TEST(ImageConversionTest, ImageMaskWithoutStatePaintsBlack) {
  // No state is passed, so there is no fill colour to take and the painted pixel is opaque black.
  TkvImagePixels pixels = Convert("/W 2 /H 1 /IM true", Bytes({0b01000000}));
  EXPECT_EQ(ARGBValues(pixels), (std::vector<uint32_t>{0xFF000000, 0}));
}

// ---- colour keys ----

TEST(ImageConversionTest, ColorKeyMakesSamplesInRangeTransparent) {
  // Both ends of the range belong to it: 10 and 20 become transparent, 5 and 25 stay opaque. Only
  // the alpha goes to 0, the colour stays in the pixel, as in 0x000A0A0A.
  TkvImagePixels pixels =
      Convert("/Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [10 20]",
              Bytes({5, 10, 20, 25}));
  EXPECT_EQ(ARGBValues(pixels),
            (std::vector<uint32_t>{0xFF050505, 0x000A0A0A, 0x00141414, 0xFF191919}));
}

TEST(ImageConversionTest, ColorKeyNeedsEveryComponentInRange) {
  // The second pixel has green 50 (0x32), outside 0 to 10, so it stays opaque although red and
  // blue are in range.
  TkvImagePixels pixels = Convert(
      "/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 10 0 10 0 10]",
      Bytes({5, 5, 5, 5, 50, 5}));
  EXPECT_EQ(ARGBValues(pixels), (std::vector<uint32_t>{0x00050505, 0xFF053205}));
}

TEST(ImageConversionTest, ColorKeyComparesRawSamplesOfIndexedImages) {
  // The range [1 1] means index 1, not a colour level. The second pixel is keyed out and still
  // carries the blue of its entry.
  TkvImagePixels pixels = Convert(
      "/Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <FF0000 0000FF>] "
      "/BitsPerComponent 1 /Mask [1 1]",
      Bytes({0b01000000}));
  EXPECT_EQ(ARGBValues(pixels), (std::vector<uint32_t>{0xFFFF0000, 0x000000FF}));
}

TEST(ImageConversionTest, ColorKeyOfSixteenBitSamplesComparesHighBytes) {
  // The range is 0x1000 to 0x10FF, whose ends both have the high byte 0x10. Sample 0x1080 matches
  // it and 0x2000 does not.
  TkvImagePixels pixels =
      Convert("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16 /Mask [4096 4351]",
              Bytes({0x10, 0x80, 0x20, 0x00}));
  EXPECT_EQ(ARGBValues(pixels), (std::vector<uint32_t>{0x00101010, 0xFF202020}));
}

TEST(ImageConversionTest, ColorKeyWithoutARangePerComponentIsIgnored) {
  // RGB needs three pairs and gets one. The image keeps the format without alpha instead of being
  // keyed by the first component alone.
  TkvImagePixels pixels =
      Convert("/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 255]",
              Bytes({5, 5, 5}));
  EXPECT_EQ(pixels.Format, TFormat::fmRGB32);
}

// ---- soft masks ----

struct TMaskCase {
  // Used as the gtest case name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* Name;
  std::string ImageDict;  // entries of the 2 x 2 RGB image besides its size and space
  std::string MaskDict;   // the mask's own entries (object 11)
  std::string MaskData;
  std::vector<uint32_t> Alpha;  // per pixel of the image
};

class ImageMaskTest : public testing::TestWithParam<TMaskCase> {};

TEST_P(ImageMaskTest, OpacityComesFromTheMask) {
  const TMaskCase& c = GetParam();
  PdfBuilder pdf;
  // The four pixels differ in colour, so an alpha value that lands on the wrong pixel shows up in
  // the comparison.
  Image(pdf, 10, "/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 " + c.ImageDict,
        Bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}));
  Image(pdf, 11, c.MaskDict, c.MaskData);
  ImageTestDocument doc(pdf);
  TkvImagePixels pixels = doc.Pixels(10);
  ASSERT_EQ(pixels.Format, TFormat::fmARGB32);
  const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x090909};
  std::vector<uint32_t> expected;
  // Alpha goes into the top byte and the colour is not multiplied by it: 100 on the green pixel
  // gives 0x6400FF00, and 0 on the red one gives 0x00FF0000.
  for (int i = 0; i < 4; ++i) expected.push_back((c.Alpha[i] << 24) | colours[i]);
  EXPECT_EQ(ARGBValues(pixels), expected);
}

// A mask of another size is read at x * mask width / image width, rounded down, and likewise for
// y. With the 4 x 3 mask, image column 1 reads column 2 and image row 1 reads row 1 (3 / 2), hence
// 1, 3, 5, 7. In the precedence case the colour key covers all levels and would clear the four
// pixels, so alphas 1 to 4 can only come from the soft mask. In a stencil, sample 0 gives alpha
// 255 and sample 1 gives 0 unless Decode inverts it.
INSTANTIATE_TEST_SUITE_P(
    Masks, ImageMaskTest,
    testing::Values(
        TMaskCase{"SoftSameSize",
                  "/SMask 11 0 R",
                  "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                  Bytes({0, 100, 200, 255}),
                  {0, 100, 200, 255}},
        TMaskCase{"SoftDecodeInverts",
                  "/SMask 11 0 R",
                  "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0]",
                  Bytes({0, 100, 200, 255}),
                  {255, 155, 55, 0}},
        TMaskCase{"SoftAtItsOwnDepth",
                  "/SMask 11 0 R",
                  "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 4",
                  Bytes({0x0F, 0x5A}),
                  {0, 255, 85, 170}},
        TMaskCase{"SoftOfOnePixelCoversAll",
                  "/SMask 11 0 R",
                  "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                  Bytes({77}),
                  {77, 77, 77, 77}},
        TMaskCase{"SoftWiderAndTallerIsResampled",
                  "/SMask 11 0 R",
                  "/Width 4 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8",
                  Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
                  {1, 3, 5, 7}},
        TMaskCase{"SoftDataEndingEarlyLeavesTheRestOpaque",
                  "/SMask 11 0 R",
                  "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                  Bytes({10, 20, 30}),
                  {10, 20, 30, 255}},
        TMaskCase{"SoftTakesPrecedenceOverColorKey",
                  "/SMask 11 0 R /Mask [0 255 0 255 0 255]",
                  "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                  Bytes({1, 2, 3, 4}),
                  {1, 2, 3, 4}},
        TMaskCase{"StencilPaintsWhereZero",
                  "/Mask 11 0 R",
                  "/Width 2 /Height 2 /ImageMask true",
                  Bytes({0b01000000, 0b10000000}),
                  {255, 0, 0, 255}},
        TMaskCase{"StencilDecodeInverts",
                  "/Mask 11 0 R",
                  "/Width 2 /Height 2 /ImageMask true /Decode [1 0]",
                  Bytes({0b01000000, 0b10000000}),
                  {0, 255, 255, 0}},
        TMaskCase{"StencilNarrowerIsResampled",
                  "/Mask 11 0 R",
                  "/Width 1 /Height 2 /ImageMask true",
                  Bytes({0b10000000, 0b00000000}),
                  {0, 0, 255, 255}}),
    [](const testing::TestParamInfo<TMaskCase>& info) { return std::string(info.param.Name); });

// A soft mask that cannot be read leaves the image without one.
TEST(ImageConversionTest, UnreadableSoftMaskIsIgnored) {
  PdfBuilder pdf;
  Image(pdf, 10, "/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 11 0 R",
        Bytes({1, 2, 3}));
  // The mask claims 10^10 samples and has no data. The image must still convert, and in the format
  // without alpha.
  Image(pdf, 11, "/Width 100000 /Height 100000 /ColorSpace /DeviceGray /BitsPerComponent 8", "");
  ImageTestDocument doc(pdf);
  TkvImagePixels pixels = doc.Pixels(10);
  EXPECT_EQ(pixels.Format, TFormat::fmRGB32);
}

TEST(ImageConversionTest, MaskThatIsTheImageItselfIsIgnored) {
  // Following the reference would lead back to object 10, which names itself as its mask again.
  // Both keys have to stop there and leave the samples 0 and 255 as they are.
  for (const char* key : {"/SMask", "/Mask"}) {
    PdfBuilder pdf;
    Image(pdf, 10,
          std::string("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 ") + key +
              " 10 0 R",
          Bytes({0, 255}));
    ImageTestDocument doc(pdf);
    TkvImagePixels pixels = doc.Pixels(10);
    EXPECT_EQ(GrayValues(pixels), (std::vector<uint8_t>{0, 255})) << key;
  }
}

// ---- sizes the data cannot back ----

class ImageBoundTest : public testing::TestWithParam<std::string> {};

// Refused before anything is allocated: a declared size that were allocated would need
// gigabytes.
TEST_P(ImageBoundTest, IsRefusedWithoutPixels) {
  PdfBuilder pdf;
  // The 64 zero bytes are deflated for the cases that name /FlateDecode. The cases without a
  // filter get the same bytes as raw data; there the refusal comes from the entries themselves.
  Image(pdf, 10, GetParam(), Deflate(std::string(64, '\0')));
  ImageTestDocument doc(pdf);
  // Takes the image object instead of calling doc.Pixels, because the result of ToPixels itself is
  // under test. The object must exist even for these entries; it is the conversion that refuses.
  std::unique_ptr<TkvPDImage> image = doc.Image(10);
  ASSERT_TRUE(image);
  TkvImagePixels pixels;
  EXPECT_FALSE(TkvPDImageConverter(*image).ToPixels(pixels));
  // After a refusal the pixels are still empty, so a caller finds no size without bytes behind it.
  EXPECT_TRUE(pixels.Bytes.empty());
  EXPECT_EQ(pixels.Width, 0);
}

// The first five cases are about size. 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits;
// 268435456 RGB pixels need more than 2^32 bits of samples; 16384 * 16385 is one row more than
// 2^28 pixels. The others have a width that is zero, negative or fractional, no height, a depth
// that is missing or not among 1, 2, 4, 8 and 16, or a Pattern space, which gives samples no
// colour.
INSTANTIATE_TEST_SUITE_P(
    Declarations, ImageBoundTest,
    testing::Values(
        "/Filter /FlateDecode /Width 100000 /Height 100000 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8",
        "/Filter /FlateDecode /Width 65536 /Height 65536 /ImageMask true",
        "/Filter /FlateDecode /Width 268435456 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent "
        "8",
        "/Filter /FlateDecode /Width 16384 /Height 16385 /ColorSpace /DeviceGray /BitsPerComponent "
        "1",
        "/Filter /FlateDecode /Width 2147483647 /Height 2147483647 /ColorSpace /DeviceCMYK "
        "/BitsPerComponent 16",
        "/Width 0 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
        "/Width -4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
        "/Width 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
        "/Width 1.5 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
        "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 3",
        "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 32",
        "/Width 1 /Height 1 /ColorSpace /DeviceGray",
        "/Width 1 /Height 1 /ColorSpace [/Pattern] /BitsPerComponent 8"),
    [](const auto& info) { return TestSupport::CaseName(info.index, info.param); });

// ---- data that ends early ----

TEST(ImageConversionTest, ShortDataLeavesTheRestWhite) {
  // Three bytes fill the first row and half of the second; the other three pixels are 255.
  TkvImagePixels gray = Convert("/Width 2 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                Bytes({10, 20, 30}));
  EXPECT_EQ(GrayValues(gray), (std::vector<uint8_t>{10, 20, 30, 255, 255, 255}));
  // Five bytes are one whole RGB pixel and two thirds of the next. The incomplete pixel becomes
  // white as a whole and does not mix 4 and 5 with a filled-up blue.
  TkvImagePixels rgb = Convert("/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                               Bytes({1, 2, 3, 4, 5}));
  EXPECT_EQ(RGBAt(rgb, 0, 0), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(RGBAt(rgb, 1, 0), (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(RGBAt(rgb, 1, 1), (std::array<uint8_t, 3>{255, 255, 255}));
  TkvImagePixels none =
      Convert("/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1", "");
  EXPECT_EQ(GrayValues(none), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(ImageConversionTest, ShortDataLeavesTheRestTransparentWhereThereIsAlpha) {
  auto red = FillState(1, 0, 0);
  // The single byte 0x0F covers row 0 only: its four zero bits paint, its four one bits do not.
  // Row 1 has no data and must stay empty; taking missing bits as zeros would paint it red.
  TkvImagePixels mask = Convert("/Width 8 /Height 2 /ImageMask true", Bytes({0x0F}), red.get());
  std::vector<uint32_t> expected(16, 0);
  for (int x = 0; x < 4; ++x) expected[x] = 0xFFFF0000;
  EXPECT_EQ(ARGBValues(mask), expected);
  // Sample 9 is outside the range [0 0] and stays opaque. The second pixel has no sample and
  // becomes fully transparent, not white as in an image without alpha.
  TkvImagePixels keyed = Convert(
      "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [0 0]", Bytes({9}));
  EXPECT_EQ(ARGBValues(keyed), (std::vector<uint32_t>{0xFF090909, 0}));
}

// ---- what the image needs around it ----

TEST(ImageConversionTest, ImageWithoutColourSpaceIsGrayFromItsSamples) {
  // With no colour space named, the 8-bit samples are taken as gray levels unchanged.
  TkvImagePixels pixels = Convert("/Width 2 /Height 1 /BitsPerComponent 8", Bytes({0, 200}));
  EXPECT_EQ(GrayValues(pixels), (std::vector<uint8_t>{0, 200}));
}

TEST(ImageConversionTest, AbbreviatedInlineKeysAreRead) {
  // The short keys stand for size, colour space, depth and Decode, and /RGB for DeviceRGB. The
  // three [1 0] pairs invert each channel, so black turns white and white turns black, which shows
  // that /D was read as well.
  TkvImagePixels pixels =
      Convert("/W 2 /H 1 /CS /RGB /BPC 8 /D [1 0 1 0 1 0]", Bytes({0, 0, 0, 255, 255, 255}));
  EXPECT_EQ(RGBAt(pixels, 0, 0), (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(RGBAt(pixels, 1, 0), (std::array<uint8_t, 3>{0, 0, 0}));
}

}  // namespace
