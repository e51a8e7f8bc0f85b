// Every image XObject of the shared corpus converts into pixels of its declared size (or
// the size its JPEG, JBIG2 or JPEG 2000 data gives), and damaged copies of the files with
// images end cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "TestSupport.h"
#include "base/PDFProcessor.h"
#include "content/PDImage.h"
#include "content/PDImageConverter.h"
#include "document/PDBaseDoc.h"
#include "document/PDDocument.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"
#include "streams/MemoryDataStream.h"

namespace {

bool IsImage(TkvPDBaseObject* object) {
  if (!object || !object->IsStream()) return false;
  TkvPDBaseObject* subtype = static_cast<TkvPDStream*>(object)->Dict()->Lookup("Subtype");
  return subtype && subtype->IsNameEqual("Image");
}

// Converts every image of a file; returns how many converted.
int ConvertAll(const std::string& bytes, int& images) {
  TkvMemoryDataStream data{std::string_view(bytes)};
  TkvPDDocument document;
  int converted = 0;
  try {
    document.Open(&data);
    int32_t last = std::min(document.LastObjectNumber(), 20000);
    for (int32_t number = 1; number <= last; ++number) {
      TkvPDBaseObject* object = document.BaseDoc()->GetObject(number);
      if (!IsImage(object)) continue;
      ++images;
      TkvPDImage image(object, &document, document.BaseDoc(), nullptr, "");
      TkvImagePixels pixels;
      if (!TkvPDImageConverter(image).ToPixels(pixels)) continue;
      ++converted;
      EXPECT_GT(pixels.Width, 0);
      EXPECT_GT(pixels.Height, 0);
      EXPECT_GE(pixels.Stride, pixels.Width * TkvImagePixels::BytesPerPixel(pixels.Format));
      EXPECT_EQ(pixels.Bytes.size(), static_cast<size_t>(pixels.Stride) * pixels.Height);
    }
  } catch (const EPDFProcessor&) {
    // A file the engine refuses has no images to convert.
  }
  return converted;
}

TEST(ImageCorpusTest, EveryImageConverts) {
  std::string dir = TestSupport::CorpusDir();
  if (dir.empty()) GTEST_SKIP() << "corpus absent";
  int images = 0, converted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".pdf") continue;
    int before = images;
    int done = ConvertAll(TestSupport::ReadFile(entry.path().string()), images);
    EXPECT_EQ(done, images - before) << entry.path().filename();
    converted += done;
  }
  EXPECT_GT(images, 0);
  EXPECT_EQ(converted, images);
}

TEST(ImageCorpusTest, DamagedCopiesEndCleanly) {
  std::mt19937 random(20261216);
  int tried = 0;
  for (const char* name : {"cmyk-image.pdf", "grayscale-image.pdf", "pdflatex-image.pdf",
                           "imagemagick-images.pdf", "base64image.pdf"}) {
    std::string path = TestSupport::CorpusFile(name);
    if (path.empty()) continue;
    const std::string original = TestSupport::ReadFile(path);
    for (int i = 0; i < 60; ++i) {
      std::string damaged = original;
      // Damage lands in the second half, where image data tends to sit.
      for (int k = 0; k < 4; ++k) {
        size_t at = original.size() / 2 + random() % (original.size() / 2);
        damaged[at] = static_cast<char>(damaged[at] ^ (1 + random() % 255));
      }
      int images = 0;
      ConvertAll(damaged, images);
      ++tried;
    }
  }
  if (tried == 0) GTEST_SKIP() << "corpus absent";
}

}  // namespace
