// Page images on memory of their own: laid out as Qt's own images are, painted and copied as
// they are, and freed when the last copy goes.
#include <gtest/gtest.h>

#include <QPainter>

#include <cstdint>

#include "base/EarlyMappedMemory.h"
#include "platform/PageImageMemory.h"

namespace {

TEST(PageImageMemoryTest, ImagesAreLaidOutAsQtLaysThemOut) {
  constexpr uintptr_t kQtOwn = 1, kPage = TkvEarlyMappedMemory::kSmallPage,
                      kHuge = TkvEarlyMappedMemory::kHugePageBytes;
  struct Case {
    const char* Name;
    QSize Size;
    QImage::Format Format;
    uintptr_t Alignment;
  };
  const Case cases[] = {
      {"a thumbnail", {40, 30}, QImage::Format_RGB32, kQtOwn},
      {"a small page", {507, 704}, QImage::Format_RGB32, kPage},
      {"just under a huge page", {1023, 512}, QImage::Format_RGB32, kPage},
      {"a page at 150 dpi", {1240, 1754}, QImage::Format_RGB32, kHuge},
      {"an odd width of 3-byte pixels", {1001, 1000}, QImage::Format_RGB888, kHuge},
      {"an odd width of 1-byte pixels", {2049, 1025}, QImage::Format_Grayscale8, kHuge},
  };
  for (const Case& c : cases) {
    QImage image = TkvPageImageMemory::NewImage(c.Size, c.Format);
    QImage qtOwn(c.Size, c.Format);
    ASSERT_FALSE(image.isNull()) << c.Name;
    EXPECT_EQ(image.size(), c.Size) << c.Name;
    EXPECT_EQ(image.format(), c.Format) << c.Name;
    EXPECT_EQ(image.bytesPerLine(), qtOwn.bytesPerLine()) << c.Name;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.constBits()) % c.Alignment, 0u) << c.Name;
  }
}

TEST(PageImageMemoryTest, EmptySizesGiveNullImages) {
  EXPECT_TRUE(TkvPageImageMemory::NewImage(QSize(0, 100), QImage::Format_RGB32).isNull());
  EXPECT_TRUE(TkvPageImageMemory::NewImage(QSize(100, -1), QImage::Format_RGB32).isNull());
}

// Painting lands in the image's own memory, and a copy changed afterwards leaves the original
// as it was (and the memory is freed once, with the last image that uses it).
TEST(PageImageMemoryTest, PaintedAndCopiedAsQtImages) {
  QImage copy;
  {
    QImage image = TkvPageImageMemory::NewImage(QSize(1240, 1754), QImage::Format_RGB32);
    const uchar* memory = image.constBits();
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.fillRect(QRect(100, 1500, 200, 200), Qt::blue);
    }
    EXPECT_EQ(image.constBits(), memory);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(150, 1600), qRgb(0, 0, 255));

    copy = image;
    copy.setPixel(0, 0, qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(copy.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(copy.pixel(150, 1600), qRgb(0, 0, 255));
  }
  EXPECT_EQ(copy.pixel(1239, 1753), qRgb(255, 255, 255));
}

}  // namespace
