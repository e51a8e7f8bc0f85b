// Converted pixels handed to the painter: taken over without a copy, and pixels with alpha
// premultiplied exactly as Qt's own conversion premultiplies them, so that pictures do not
// change by a level whichever way an image reaches the painter.
#include <gtest/gtest.h>

#include <cstring>

#include "devices/DrawablePixels.h"

namespace {

using TFormat = TkvImagePixels::TFormat;

TkvImagePixels Pixels(TFormat format, int width, int height) {
  TkvImagePixels pixels;
  pixels.Format = format;
  pixels.Width = width;
  pixels.Height = height;
  pixels.Stride = (width * TkvImagePixels::BytesPerPixel(format) + 3) & ~3;
  pixels.Bytes.resize(static_cast<size_t>(pixels.Stride) * height);
  return pixels;
}

void Store(TkvImagePixels& pixels, int x, int y, uint32_t argb) {
  std::memcpy(pixels.Row(y) + static_cast<size_t>(x) * 4, &argb, sizeof argb);
}

// Every alpha against channel values across the range, with and without a row padding.
TEST(DrawablePixelsTest, AlphaIsPremultipliedAsQtPremultipliesIt) {
  TkvImagePixels pixels = Pixels(TFormat::fmARGB32, 256, 64);
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 64; ++c) {
      const uint32_t red = c * 4, green = 255 - c * 4, blue = (c * 37 + a) & 255;
      Store(pixels, a, c, (uint32_t(a) << 24) | (red << 16) | (green << 8) | blue);
    }
  }
  const QImage qt =
      QImage(pixels.Bytes.data(), pixels.Width, pixels.Height, pixels.Stride, QImage::Format_ARGB32)
          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage ours = DrawablePixels(pixels);
  ASSERT_EQ(ours.format(), QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(ours.size(), qt.size());
  for (int y = 0; y < qt.height(); ++y) {
    ASSERT_EQ(std::memcmp(ours.constScanLine(y), qt.constScanLine(y), qt.width() * 4), 0)
        << "row " << y;
  }
  EXPECT_TRUE(pixels.Bytes.empty());
}

TEST(DrawablePixelsTest, OpaqueAndGrayPixelsAreTakenOverAsTheyAre) {
  struct Case {
    TFormat Format;
    QImage::Format Expected;
    int Width;
  };
  for (const Case& c : {Case{TFormat::fmRGB32, QImage::Format_RGB32, 5},
                        Case{TFormat::fmGray8, QImage::Format_Grayscale8, 5}}) {
    TkvImagePixels pixels = Pixels(c.Format, c.Width, 3);
    for (size_t i = 0; i < pixels.Bytes.size(); ++i) pixels.Bytes[i] = static_cast<uint8_t>(i);
    const uint8_t* memory = pixels.Bytes.data();
    const TkvImagePixels::TBytes expected = pixels.Bytes;
    QImage image = DrawablePixels(pixels);
    ASSERT_EQ(image.format(), c.Expected);
    EXPECT_EQ(image.constBits(), memory);  // no copy
    EXPECT_EQ(image.bytesPerLine(),
              static_cast<qsizetype>((c.Width * TkvImagePixels::BytesPerPixel(c.Format) + 3) & ~3));
    EXPECT_EQ(std::memcmp(image.constBits(), expected.data(), expected.size()), 0);
    EXPECT_TRUE(pixels.Bytes.empty());
  }
}

TEST(DrawablePixelsTest, NoPixelsGiveANullImage) {
  TkvImagePixels none;
  EXPECT_TRUE(DrawablePixels(none).isNull());
  TkvImagePixels truncated = Pixels(TFormat::fmRGB32, 4, 4);
  truncated.Bytes.resize(8);
  EXPECT_TRUE(DrawablePixels(truncated).isNull());
}

}  // namespace
