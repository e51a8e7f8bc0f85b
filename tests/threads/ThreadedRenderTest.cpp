// Documents are confined to threads: each thread opens its own instance of a document and
// renders with it, while caches that all instances share (rasterised glyphs, installed faces)
// are locked. Two threads rendering at once must draw exactly what one thread draws.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PdfBuilder.h"
#include "kvPDFDoc.h"
#include "streams/MemoryDataStream.h"

namespace {

QImage RenderPage(TkvPDFDocument& document, int page, double dpi) {
  double width = 0, height = 0;
  document.GetPageSize(page, TkvMeasurementUnit::muPoints, width, height);
  QImage image(std::max(1, static_cast<int>(std::lround(width * dpi / 72))),
               std::max(1, static_cast<int>(std::lround(height * dpi / 72))), QImage::Format_RGB32);
  TkvMemoryDataStream picture;
  document.RenderPageToMetafile(picture, page, dpi, dpi);
  QPainter painter(&image);
  document.DrawPageMetafile(painter, picture, 0, image.width(), image.height());
  return image;
}

// Pages of text in standard and embedded-looking fonts, line art and colour: enough to touch
// the font, glyph and path caches from both threads.
std::string GeneratedDocument(int pages) {
  PdfBuilder pdf;
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    int page = 10 + 2 * i, content = page + 1;
    kids += std::to_string(page) + " 0 R ";
    pdf.Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents " +
                         std::to_string(content) +
                         " 0 R /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> >>");
    std::string text = "BT /F1 " + std::to_string(12 + i) + " Tf 20 150 Td (Page " +
                       std::to_string(i + 1) + " of the threaded test) Tj ET " +
                       "BT /F2 10 Tf 20 120 Td (Quick brown fox jumps over the lazy dog) Tj ET " +
                       "0.2 0.4 0.8 rg 20 20 m 280 20 l 150 100 l f " + std::to_string(1 + i) +
                       " w 0 0 0 RG 10 10 280 180 re S";
    pdf.Stream(content, "", text);
  }
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>")
      .Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
      .Object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Italic >>");
  return pdf.Build();
}

// The file and the pages to render: corpus files when the shared corpus is there, else a
// document written for the test.
struct TCase {
  std::string File;
  int Pages;
  double Dpi;
};

std::vector<TCase> Cases(const std::filesystem::path& scratch) {
  std::vector<TCase> cases;
  std::filesystem::path corpus = std::filesystem::path(ORVEX_SHARED_DIR) / "corpus";
  for (const auto& [name, pages] :
       {std::pair{"pdflatex-4-pages.pdf", 4}, std::pair{"GeoTopo-komprimiert.pdf", 6}}) {
    if (std::filesystem::exists(corpus / name))
      cases.push_back({(corpus / name).string(), pages, 60});
  }
  std::ofstream(scratch, std::ios::binary) << GeneratedDocument(8);
  cases.push_back({scratch.string(), 8, 96});
  return cases;
}

}  // namespace

TEST(ThreadedRenderTest, TwoInstancesOnTwoThreadsDrawWhatOneThreadDraws) {
  std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                  ("orvex-threads-" + std::to_string(getpid()) + ".pdf");
  for (const TCase& c : Cases(scratch)) {
    TkvPDFDocument reference;
    reference.SetCMapFolder(ORVEX_CMAP_DIR);
    ASSERT_TRUE(reference.LoadFromFile(c.File)) << c.File;
    int pages = std::min(c.Pages, reference.PageCount());
    std::vector<QImage> expected;
    for (int page = 1; page <= pages; ++page)
      expected.push_back(RenderPage(reference, page, c.Dpi));

    // Each thread opens its own instance from the reference's source; one walks the pages
    // forwards, the other backwards, so that they meet on different pages at once.
    TkvDocumentSource source = reference.Source();
    std::vector<QImage> forwards(static_cast<size_t>(pages)), backwards(static_cast<size_t>(pages));
    auto work = [&](bool reverse) {
      TkvPDFDocument document;
      if (!document.LoadFromSource(source)) return;
      for (int i = 0; i < pages; ++i) {
        int page = reverse ? pages - i : i + 1;
        (reverse ? backwards : forwards)[static_cast<size_t>(page - 1)] =
            RenderPage(document, page, c.Dpi);
      }
    };
    std::thread first(work, false), second(work, true);
    first.join();
    second.join();
    for (int page = 1; page <= pages; ++page) {
      const QImage& want = expected[static_cast<size_t>(page - 1)];
      EXPECT_TRUE(forwards[static_cast<size_t>(page - 1)] == want) << c.File << " page " << page;
      EXPECT_TRUE(backwards[static_cast<size_t>(page - 1)] == want) << c.File << " page " << page;
    }
  }
  std::filesystem::remove(scratch);
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
