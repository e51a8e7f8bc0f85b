// JPEG images for stamps: checked by decoding, compressed from pixels.
#include <gtest/gtest.h>

#include <vector>

#include "stamp/JpegImage.h"
#include "stamp/StampExceptions.h"

namespace {

std::string Gradient(int width, int height, int components) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
  return TkvJpegImage::FromPixels(width, height, components, pixels.data())->Data();
}

}  // namespace

TEST(JpegImageTest, PixelsCompressAndReadBack) {
  for (int components : {1, 3}) {
    std::string jpeg = Gradient(33, 17, components);
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    std::shared_ptr<const TkvJpegImage> image = TkvJpegImage::FromJpeg(jpeg);
    EXPECT_EQ(image->Width(), 33);
    EXPECT_EQ(image->Height(), 17);
    EXPECT_EQ(image->Components(), components);
    EXPECT_FALSE(image->Inverted());
    EXPECT_EQ(image->Data(), jpeg) << "kept as it is, not recompressed";
  }
}

TEST(JpegImageTest, DataThatIsNoJpegImageIsAClearError) {
  std::string good = Gradient(40, 40, 3);
  struct Case {
    const char* What;
    std::string Data;
  };
  const Case cases[] = {
      {"empty", ""},
      {"text", "this is not a picture"},
      {"a PNG signature", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"},
      {"cut inside the header", good.substr(0, 30)},
      {"start of image only", "\xFF\xD8"},
  };
  for (const Case& c : cases) {
    try {
      TkvJpegImage::FromJpeg(c.Data);
      ADD_FAILURE() << c.What << " accepted";
    } catch (const ExStampError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("Invalid JPEG image (", 0), 0u) << error.what();
    }
  }
}

TEST(JpegImageTest, PixelLayoutsThatCannotBeCompressedAreRefused) {
  uint8_t pixel[4] = {};
  struct Case {
    int Width, Height, Components;
  };
  for (Case c : {Case{0, 1, 3}, Case{1, -1, 3}, Case{1, 1, 2}, Case{70000, 1, 1}}) {
    EXPECT_THROW(TkvJpegImage::FromPixels(c.Width, c.Height, c.Components, pixel), ExStampError)
        << c.Width << "x" << c.Height << "x" << c.Components;
  }
}
