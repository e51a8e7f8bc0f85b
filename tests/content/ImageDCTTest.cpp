// JPEG (DCT) images: decoded by the engine's own decoder and mapped through the colour
// space (CMYK and YCCK included), the JPEG header's size and components winning over the
// dictionary's, and the still-encoded bytes handed on unchanged by WriteDCT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageTestDocument.h"
#include "TestSupport.h"
#include "content/PDDeviceCMYKColorSpace.h"
#include "content/PDImageColorMap.h"
#include "filters/DCTDecode.h"
#include "filters/DCTStream.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

using TFormat = TkvImagePixels::TFormat;

std::string Jpeg(const std::string& name) {
  return TestData("jpeg", name);
}

// What the engine's DCT decoder makes of a JPEG: size, components, samples.
struct TDecoded {
  int Width = 0, Height = 0, Comps = 0;
  std::string Samples;
};

// Produces the reference samples for the tests below by running the DCT stream alone, with no PDF
// document, dictionary or colour space involved. A difference from Convert then points at the
// steps after decoding.
TDecoded Decode(const std::string& jpeg) {
  auto source = TkvRefPtr<TkvStream>::Adopt(
      new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(std::string_view(jpeg))));
  auto stream = TkvRefPtr<TkvDCTStream>::Adopt(new TkvDCTStream(source, -1));
  TDecoded decoded;
  decoded.Samples = TestSupport::ReadAllChars(*stream);
  // The samples are drained first; the stream is then reset before its decoder is asked for the
  // header's values.
  stream->Reset();
  decoded.Width = stream->Decoder().Width();
  decoded.Height = stream->Decoder().Height();
  decoded.Comps = stream->Decoder().NumComps();
  return decoded;
}

// Runs the whole path instead: the JPEG becomes image object 10 of a small PDF, which is opened
// and converted. Size, depth and colour space are not filled in here, so a caller passes those it
// wants in dict.
TkvImagePixels Convert(const std::string& dict, const std::string& data) {
  PdfBuilder pdf;
  pdf.Stream(10, "/Type /XObject /Subtype /Image /Filter /DCTDecode " + dict, data);
  ImageTestDocument doc(pdf);
  return doc.Pixels(10);
}

// Row y of gray or RGB pixels as the samples they came from: one byte a component.
std::string RowSamples(const TkvImagePixels& pixels, int y) {
  std::string row;
  for (int x = 0; x < pixels.Width; ++x) {
    if (pixels.Format == TFormat::fmGray8) {
      row += static_cast<char>(GrayAt(pixels, x, y));
    } else {
      // Channels are appended in red, green, blue order, the order the decoder writes them, so a
      // row compares directly with a slice of TDecoded::Samples.
      for (uint8_t channel : RGBAt(pixels, x, y)) row += static_cast<char>(channel);
    }
  }
  return row;
}

// Works out the expected RGB of one CMYK pixel from its four samples. The inverted case mirrors
// /Decode [1 0 1 0 1 0 1 0]: a sample of 51 is 0.2 and enters the colour space as 0.8. Rounding
// goes through ToByte of the image colour map, so the comparison can be exact.
std::array<uint8_t, 3> CMYKToBytes(const uint8_t* samples, bool inverted) {
  TkvPDDeviceCMYKColorSpace cmyk;
  TkvPDColorSpace::TColor color{};
  for (int c = 0; c < 4; ++c) {
    double v = samples[c] / 255.0;
    color[c] = TkvPDColorSpace::ToFixed(inverted ? 1 - v : v);
  }
  TkvPDColorSpace::TRGB rgb{};
  cmyk.GetRGB(color, rgb);
  return {TkvPDImageColorMap::ToByte(rgb[0]), TkvPDImageColorMap::ToByte(rgb[1]),
          TkvPDImageColorMap::ToByte(rgb[2])};
}

TEST(DCTImageTest, RGBAndGrayImagesAreTheDecodedSamples) {
  struct TCase {
    const char* File;
    const char* Space;
    TFormat Format;
  };
  for (const TCase& c : {TCase{"rgb_33x17.jpg", "/DeviceRGB", TFormat::fmRGB32},
                         TCase{"progressive_420_33x17.jpg", "/DeviceRGB", TFormat::fmRGB32},
                         TCase{"gray_33x17.jpg", "/DeviceGray", TFormat::fmGray8}}) {
    // The decoded size goes into the dictionary too, so here header and dictionary agree; their
    // disagreement has its own test below.
    TDecoded decoded = Decode(Jpeg(c.File));
    ASSERT_GT(decoded.Width, 0) << c.File;
    TkvImagePixels pixels =
        Convert("/Width " + std::to_string(decoded.Width) + " /Height " +
                    std::to_string(decoded.Height) + " /BitsPerComponent 8 /ColorSpace " + c.Space,
                Jpeg(c.File));
    ASSERT_EQ(pixels.Format, c.Format) << c.File;
    // Decoder rows carry no padding: 33 pixels take 99 bytes in RGB and 33 in gray, and row y
    // starts at y * rowBytes.
    const size_t rowBytes = static_cast<size_t>(decoded.Width) * decoded.Comps;
    for (int y = 0; y < decoded.Height; ++y) {
      EXPECT_EQ(RowSamples(pixels, y), decoded.Samples.substr(y * rowBytes, rowBytes))
          << c.File << " row " << y;
    }
  }
}

TEST(DCTImageTest, CMYKAndYCCKGoThroughTheCMYKConversionAndTheDecodeArray) {
  for (const char* file : {"cmyk_33x17.jpg", "ycck_33x17.jpg"}) {
    // Both files are expected to leave the decoder as four CMYK samples a pixel, so one
    // expectation serves the YCCK file as well.
    TDecoded decoded = Decode(Jpeg(file));
    ASSERT_EQ(decoded.Comps, 4) << file;
    for (bool inverted : {false, true}) {
      TkvImagePixels pixels =
          Convert(std::string("/Width 33 /Height 17 /BitsPerComponent 8 /ColorSpace /DeviceCMYK") +
                      (inverted ? " /Decode [1 0 1 0 1 0 1 0]" : ""),
                  Jpeg(file));
      ASSERT_EQ(pixels.Format, TFormat::fmRGB32);
      // A grid of pixels is enough: rows 0, 4, 8, 12 and 16 and every third column, 55 pixels in
      // each image.
      for (int y = 0; y < decoded.Height; y += 4) {
        for (int x = 0; x < decoded.Width; x += 3) {
          // Four bytes a pixel: the pixel at x 3, y 4 starts at (4 * 33 + 3) * 4 = 540.
          const auto* samples = reinterpret_cast<const uint8_t*>(decoded.Samples.data()) +
                                (y * decoded.Width + x) * 4;
          EXPECT_EQ(RGBAt(pixels, x, y), CMYKToBytes(samples, inverted))
              << file << " " << x << "," << y;
        }
      }
    }
  }
}

// The JPEG knows its size and components: a dictionary or a colour space that disagrees
// gives way.
TEST(DCTImageTest, TheJpegHeaderWinsOverTheDictionary) {
  TDecoded decoded = Decode(Jpeg("rgb_33x17.jpg"));
  TkvImagePixels pixels = Convert(
      "/Width 10 /Height 10 /BitsPerComponent 8 /ColorSpace /DeviceGray", Jpeg("rgb_33x17.jpg"));
  ASSERT_EQ(pixels.Format, TFormat::fmRGB32);
  EXPECT_EQ(pixels.Width, decoded.Width);
  EXPECT_EQ(pixels.Height, decoded.Height);
  // Row 16 is the last of 17 and lies outside the 10 rows the dictionary declares; 99 is 33 pixels
  // of three components.
  EXPECT_EQ(RowSamples(pixels, 16), decoded.Samples.substr(16 * 99, 99));
}

TEST(DCTImageTest, DataEndingEarlyLeavesTheRestWhite) {
  std::string jpeg = Jpeg("gray_33x17.jpg");
  // Three quarters of the file still hold the header, so the full size is known and only the scan
  // is cut short.
  TkvImagePixels pixels =
      Convert("/Width 33 /Height 17 /ColorSpace /DeviceGray /BitsPerComponent 8",
              jpeg.substr(0, jpeg.size() * 3 / 4));
  ASSERT_EQ(pixels.Width, 33);
  ASSERT_EQ(pixels.Format, TFormat::fmGray8);
  // The bottom right pixel comes last in the scan, so it is among those the cut data never
  // reaches.
  EXPECT_EQ(GrayAt(pixels, 32, 16), 255);
  // Without any JPEG header there is nothing to fill with white, even though the dictionary gives
  // a size: the conversion reports failure.
  TkvImagePixels none;
  PdfBuilder pdf;
  pdf.Stream(10, "/Type /XObject /Subtype /Image /Filter /DCTDecode /Width 33 /Height 17", "junk");
  ImageTestDocument doc(pdf);
  EXPECT_FALSE(TkvPDImageConverter(*doc.Image(10)).ToPixels(none));
}

// The bytes under the DCT filter, after the filters applied before it.
TEST(DCTImageTest, WriteDCTHandsTheStoredJpegOn) {
  const std::string jpeg = Jpeg("rgb_33x17.jpg");
  PdfBuilder pdf;
  pdf.Stream(10, "/Type /XObject /Subtype /Image /Filter /DCTDecode /Width 33 /Height 17", jpeg);
  pdf.Stream(
      11, "/Type /XObject /Subtype /Image /Filter [/FlateDecode /DCTDecode] /Width 33 /Height 17",
      Deflate(jpeg));
  pdf.Stream(12, "/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8", "x");
  ImageTestDocument doc(pdf);
  // Object 11 wraps the same JPEG in Flate, which has to be undone first. Both objects must
  // therefore give identical bytes.
  for (int number : {10, 11}) {
    TkvMemoryDataStream target;
    auto out = TkvRefPtr<TkvStream>::Adopt(new TkvMemoryStream(&target, 0, 0, false));
    ASSERT_TRUE(doc.Image(number)->WriteDCT(*out)) << number;
    EXPECT_EQ(std::string(target.Bytes().begin(), target.Bytes().end()), jpeg) << number;
  }
  TkvMemoryDataStream target;
  auto out = TkvRefPtr<TkvStream>::Adopt(new TkvMemoryStream(&target, 0, 0, false));
  // Object 12 has no DCT filter: WriteDCT returns false and leaves the target empty.
  EXPECT_FALSE(doc.Image(12)->WriteDCT(*out));
  EXPECT_EQ(target.Size(), 0);
}

}  // namespace
