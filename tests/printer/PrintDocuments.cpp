/*
 * Writes small PDF files as byte strings and reads printed files back as pictures. Most page
 * builders compose content streams and leave object numbers and the page tree to PagesOf, while
 * the embedded-font and broken documents drive PdfBuilder themselves because they need other
 * objects. Open and OpenFile turn bytes or a file into a document, and Picture records a page and
 * replays it into an image. SourcePageOf compares such images, so printed and source pages pass
 * through the same renderer and can be matched by pixels.
 */
#include "PrintDocuments.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "PdfBuilder.h"
#include "TestSupport.h"
#include "kvPDFDoc.h"
#include "streams/MemoryDataStream.h"

namespace PrintDocuments {

namespace {

constexpr const char* kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
constexpr const char* kTimes = "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>";

// Bars are 50 points wide and start 80 apart: the first covers 60 to 110, the sixth 460 to 510. A
// 612-point page has room for seven, the last ending at 590; from the eighth on only the number
// tells pages apart.
std::string Bars(int count) {
  std::string content = "0 0 0 rg ";
  for (int bar = 0; bar < count; ++bar) {
    content += std::to_string(60 + 80 * bar) + " 100 50 500 re f ";
  }
  return content + "BT /F1 48 Tf 60 680 Td (Page " + std::to_string(count) + ") Tj ET";
}

// Pages 10, 12, ... with their contents 11, 13, ...; the font is object 3.
std::string PagesOf(const std::vector<std::string>& pageEntries,
                    const std::vector<std::string>& contents, const std::string& trailer = "") {
  // pageEntries needs an entry for each of contents. trailer is the document's title and goes
  // between parentheses unescaped, so it must not hold backslashes or unbalanced parentheses.
  PdfBuilder pdf;
  std::string kids;
  for (size_t i = 0; i < contents.size(); ++i) {
    const int page = 10 + 2 * static_cast<int>(i), content = page + 1;
    kids += std::to_string(page) + " 0 R ";
    pdf.Object(page, "<< /Type /Page /Parent 2 0 R " + pageEntries[i] + " /Contents " +
                         std::to_string(content) + " 0 R /Resources << /Font << /F1 3 0 R " +
                         "/F2 4 0 R >> >> >>");
    pdf.Stream(content, "", contents[i]);
  }
  // The page tree is written after the pages because kids is complete only once the loop has run.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) +
                     " >>")
      .Object(3, kHelvetica)
      .Object(4, kTimes);
  if (!trailer.empty()) pdf.Object(9, "<< /Title (" + trailer + ") >>");
  return pdf.Build(trailer.empty() ? "/Root 1 0 R" : "/Root 1 0 R /Info 9 0 R");
}

}  // namespace

std::string NumberedPages(int count) {
  std::vector<std::string> entries, contents;
  for (int page = 1; page <= count; ++page) {
    entries.push_back("/MediaBox [0 0 612 792]");
    contents.push_back(Bars(page));
  }
  return PagesOf(entries, contents);
}

std::string BlackPages(const std::vector<std::string>& mediaBoxes, int rotate) {
  std::vector<std::string> entries, contents;
  for (const std::string& box : mediaBoxes) {
    entries.push_back("/MediaBox " + box + " /Rotate " + std::to_string(rotate));
    // The rectangle reaches from -10000 to 10000 both ways, so one content stream blackens media
    // boxes of different sizes.
    contents.push_back("0 0 0 rg -10000 -10000 20000 20000 re f");
  }
  return PagesOf(entries, contents);
}

std::string TextPage() {
  std::string content = "0 0 0 rg BT /F1 11 Tf 14 TL 72 720 Td ";
  for (int line = 0; line < 20; ++line) {
    content += "(Line " + std::to_string(line + 1) +
               ": the quick brown fox jumps over the lazy dog, 0123456789.) ' ";
  }
  content += "/F2 16 Tf 0 -20 Td (Printed pages keep their text as outlines.) Tj ET ";
  content +=
      "0 0 0 RG 0.5 w 72 380 m 540 380 l S 1 w 72 360 m 540 360 l S "
      "0.2 0.3 0.8 rg 72 200 m 300 330 l 540 200 l h f";
  return PagesOf({"/MediaBox [0 0 612 792]"}, {content});
}

std::string EmbeddedFontsPage() {
  PdfBuilder pdf;
  pdf.OnePageTree(
      "/MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 6 0 R "
      "/F3 7 0 R /F4 13 0 R >> >>");
  // Each Td counts from the start of the previous line: the rows lie at 650, 500, 350 and 200, and
  // /F4 starts 300 to the right on the last. 1 Tr strokes the third row, and 0 Tr returns to
  // filling for the rest.
  pdf.Stream(4, "",
             "0 0 0 rg BT /F1 72 Tf 72 650 Td (ABC) Tj /F2 72 Tf 72 -150 Td (!\"#) Tj "
             "1 Tr 0 0 1 RG 2 w /F1 72 Tf 0 -150 Td (CAB) Tj 0 Tr /F3 72 Tf 0 -150 Td (aa) Tj /F4 "
             "72 Tf 300 0 Td (#!) Tj ET");
  pdf.Object(5,
             "<< /Type /Font /Subtype /TrueType /BaseFont /Bars /FirstChar 65 /LastChar 67 "
             "/Widths [1000 1000 1000] /FontDescriptor 8 0 R /Encoding /WinAnsiEncoding >>");
  pdf.Object(8,
             "<< /Type /FontDescriptor /FontName /Bars /Flags 32 /FontBBox [0 0 1000 1000] "
             "/ItalicAngle 0 /Ascent 1000 /Descent 0 /CapHeight 700 /StemV 80 /FontFile2 9 0 R >>");
  pdf.Stream(9, "", TestSupport::ReadFile(ORVEX_TEST_DATA_DIR "/fonts/tt_unicode.ttf"));
  // The CFF font, its descriptor and its program as the objects numbered.
  const auto addCffBars = [&pdf](int font, int descriptor, int program) {
    pdf.Object(font,
               "<< /Type /Font /Subtype /Type1 /BaseFont /CffBars /FirstChar 33 /LastChar 35 "
               "/Widths [1000 1000 1000] /FontDescriptor " +
                   std::to_string(descriptor) + " 0 R >>");
    pdf.Object(descriptor,
               "<< /Type /FontDescriptor /FontName /CffBars /Flags 4 /FontBBox [0 0 1000 1000] "
               "/ItalicAngle 0 /Ascent 1000 /Descent 0 /CapHeight 700 /StemV 80 /FontFile3 " +
                   std::to_string(program) + " 0 R >>");
    // /FontFile3 can hold several formats; this /Subtype marks the program as bare CFF.
    pdf.Stream(program, "/Subtype /Type1C",
               TestSupport::ReadFile(ORVEX_TEST_DATA_DIR "/fonts/type1c.cff"));
  };
  addCffBars(6, 10, 11);
  pdf.Object(7,
             "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 "
             "0.001 0 0] /CharProcs << /a 12 0 R >> /Encoding << /Differences [97 /a] >> "
             "/FirstChar 97 /LastChar 97 /Widths [1000] >>");
  // d1 declares a glyph without colours of its own, so it takes the text's black fill. At 72
  // points the 800-unit square is 57.6 points wide.
  pdf.Stream(12, "", "1000 0 0 0 1000 1000 d1 100 100 800 800 re f");
  // A second program of the same family, as a subset made for other pages would be.
  addCffBars(13, 14, 15);
  return pdf.Build();
}

std::string TitledPages(int pages, const std::string& infoTitle) {
  // pages must not be negative: the cast would turn it into a huge size.
  std::vector<std::string> entries(static_cast<size_t>(pages), "/MediaBox [0 0 612 792]");
  std::vector<std::string> contents;
  for (int page = 1; page <= pages; ++page) contents.push_back(Bars(page));
  return PagesOf(entries, contents, infoTitle);
}

std::string BrokenPages() {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [10 0 R] /Count 3 /MediaBox [0 0 612 792] >>")
      .Object(10, "<< /Type /Page /Parent 2 0 R /Contents 11 0 R >>")
      .Stream(11, "", "0 0 0 rg 72 72 100 100 re f");
  return pdf.Build();
}

// The document comes back even when loading fails, so callers check IsLoaded; unlike in OpenFile,
// exceptions pass through.
std::unique_ptr<TkvPDFDocument> Open(const std::string& pdf) {
  auto document = std::make_unique<TkvPDFDocument>();
  TkvMemoryDataStream bytes{std::string_view(pdf)};
  document->LoadFromStream(bytes);
  return document;
}

std::unique_ptr<TkvPDFDocument> OpenFile(const QString& path) {
  auto document = std::make_unique<TkvPDFDocument>();
  try {
    // A false result and an exception both end in nullptr, leaving callers one thing to check.
    if (document->LoadFromFile(QFile::encodeName(path).toStdString())) return document;
  } catch (const std::exception&) {
  }
  return nullptr;
}

void PrintToFile(QPrinter& printer, const QString& path, QPageSize paper,
                 QPageLayout::Orientation orientation) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  // Without margins the printable area is the whole sheet, which the tests measuring positions
  // from its edges rely on.
  printer.setPageLayout(QPageLayout(paper, orientation, QMarginsF(0, 0, 0, 0)));
}

QImage Picture(TkvPDFDocument& document, int pageNo, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and pages do not paint their own paper.
  image.fill(Qt::white);
  TkvMemoryDataStream recording;
  document.RenderPageToMetafile(recording, pageNo, 72, 72);
  QPainter painter(&image);
  document.DrawPageMetafile(painter, recording, 0, size.width(), size.height());
  return image;
}

int SourcePageOf(TkvPDFDocument& printed, int pageNo, TkvPDFDocument& source) {
  // Small pictures: what tells the pages apart is large, and anti-aliasing evens out.
  const QSize size(153, 198);
  const QImage printedPicture = Picture(printed, pageNo, size);
  int best = 0;
  double bestDifference = std::numeric_limits<double>::max();
  for (int page = 1; page <= source.PageCount(); ++page) {
    const QImage sourcePicture = Picture(source, page, size);
    double difference = 0;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        difference +=
            std::abs(qGray(printedPicture.pixel(x, y)) - qGray(sourcePicture.pixel(x, y)));
      }
    }
    // The mean grey difference per pixel. At quarter scale a bar covers 12.5 x 125 of 153 x 198
    // pixels, so one bar more or less gives about 13, well above the limit of 4.
    difference /= size.width() * size.height();
    if (difference < bestDifference) {
      bestDifference = difference;
      best = page;
    }
  }
  // Alike: on average within a few grey levels (the pages differ by whole bars).
  return bestDifference < 4 ? best : 0;
}

QRect DarkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Uniting with the empty box yields the pixel itself, so the first dark pixel starts the
      // box. Edge pixels less than about half covered by black stay out.
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

}  // namespace PrintDocuments
