// What reaches the printer: a well-formed file, text as text in embedded subsets of its fonts
// and paths as paths rather than pictures, so that a printed text page at 300 dpi is the source
// page at 300 dpi; and the pixels of a page drawn on screen are the same whether or not its
// recording kept its fonts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "PrintDocuments.h"
#include "kvPDFDoc.h"
#include "kvPDFPrinter.h"
#include "platform/GlyphRunFonts.h"
#include "streams/MemoryDataStream.h"

namespace {

using namespace PrintDocuments;

// Prints pdf (fitted, on letter paper) to directory/name.pdf, and writes the source beside it
// as directory/source.pdf.
QString PrintDocument(const QTemporaryDir& directory, const std::string& pdf, int copies,
                      bool collate) {
  QFile source(directory.filePath("source.pdf"));
  if (!source.open(QIODevice::WriteOnly)) return {};
  source.write(pdf.data(), static_cast<qint64>(pdf.size()));
  source.close();
  std::unique_ptr<TkvPDFDocument> document = Open(pdf);
  TkvPDFPrinter printer;
  printer.SetShowSetupDialog(false);
  printer.SetPDFDocument(document.get());
  printer.SetScaling(TkvPDFPageScaling::psFitPage);
  printer.SetCopies(copies);
  printer.SetCollate(collate);
  const QString output = directory.filePath("printed.pdf");
  PrintToFile(printer.Printer(), output);
  return printer.Print() ? output : QString();
}

// Runs program with arguments; its exit code, or -1 when it could not run.
int RunProgram(const QString& program, const QStringList& arguments, QString* output = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return -1;
  if (output) *output = QString::fromUtf8(process.readAll());
  return process.exitCode();
}

TEST(PrinterOutputTest, PrintedFilesPassQpdfCheck) {
  const QString qpdf = QStandardPaths::findExecutable("qpdf");
  if (qpdf.isEmpty()) GTEST_SKIP() << "qpdf is not installed";
  struct {
    const char* Name;
    std::string Pdf;
    int Copies;
    bool Collate;
  } const cases[] = {
      {"a text page", TextPage(), 1, false},
      {"embedded fonts", EmbeddedFontsPage(), 1, false},
      {"collated copies", NumberedPages(3), 2, true},
      {"turned pages", BlackPages({"[0 0 792 612]", "[0 0 200 500]"}, 270), 1, false}};
  for (const auto& c : cases) {
    QTemporaryDir directory;
    const QString printed = PrintDocument(directory, c.Pdf, c.Copies, c.Collate);
    ASSERT_FALSE(printed.isEmpty()) << c.Name;
    QString report;
    EXPECT_EQ(RunProgram(qpdf, {"--check", printed}, &report), 0) << c.Name << "\n"
                                                                  << report.toStdString();
  }
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fonts a program can be had for go to the printer as embedded fonts (Qt writes each as a
// TrueType subset); Type 3 glyphs and stroked text go as shapes.
TEST(PrinterOutputTest, TextIsPrintedAsTextInEmbeddedFonts) {
  struct {
    const char* Name;
    std::string Pdf;
    int Fonts;
  } const cases[] = {{"installed fonts standing in", TextPage(), 2},
                     {"embedded TrueType and CFF, Type 3, stroked", EmbeddedFontsPage(), 3}};
  for (const auto& c : cases) {
    QTemporaryDir directory;
    const QString printed = PrintDocument(directory, c.Pdf, 1, false);
    ASSERT_FALSE(printed.isEmpty()) << c.Name;
    const QByteArray bytes = ReadAll(printed);
    EXPECT_FALSE(bytes.contains("/Subtype /Image")) << c.Name << ": the page holds a picture";
    EXPECT_EQ(bytes.count("/FontFile2"), c.Fonts) << c.Name;
  }
}

// Printed text can be found and copied in the printout.
TEST(PrinterOutputTest, PrintedTextCanBeExtracted) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QTemporaryDir directory;
  const QString printed = PrintDocument(directory, TextPage(), 1, false);
  ASSERT_FALSE(printed.isEmpty());
  QString text;
  ASSERT_EQ(RunProgram(pdftotext, {printed, "-"}, &text), 0);
  EXPECT_TRUE(text.contains("Line 20: the quick brown fox jumps over the lazy dog"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("Printed pages keep their text")) << text.toStdString();
}

// A recording that keeps its fonts draws the same pixels as one that does not, with or without
// the fonts a printer would use: only a printer's device takes text.
TEST(PrinterOutputTest, PixelsAreTheSameWhetherOrNotFontsAreKept) {
  for (const std::string& pdf : {TextPage(), EmbeddedFontsPage()}) {
    std::unique_ptr<TkvPDFDocument> document = Open(pdf);
    ASSERT_TRUE(document->IsLoaded());
    auto draw = [&](bool keepFonts, TkvGlyphRunFonts* fonts) {
      QImage image(850, 1100, QImage::Format_RGB32);
      TkvMemoryDataStream recording;
      document->RenderPageToMetafile(recording, 1, 100, 100, keepFonts);
      QPainter painter(&image);
      document->DrawPageMetafile(painter, recording, 0, image.width(), image.height(), fonts);
      return image;
    };
    TkvGlyphRunFonts fonts;
    const QImage plain = draw(false, nullptr);
    EXPECT_TRUE(draw(true, nullptr) == plain);
    EXPECT_TRUE(draw(true, &fonts) == plain);
  }
}

// The printed text page and its source drawn at 300 dpi by the same renderer match pixel for
// pixel (compare_renders.py forgives a pixel's shift); glyphs that went to the printer as
// pictures at any lower resolution would not.
class PrintedTextTest : public testing::TestWithParam<std::string (*)()> {};

TEST_P(PrintedTextTest, MatchesItsSourceAt300Dpi) {
  const QString compare = QStringLiteral(ORVEX_SHARED_DIR "/tools/compare_renders.py");
  if (!QFile::exists(compare) || !QFile::exists("/usr/bin/python3")) {
    GTEST_SKIP() << "compare_renders.py is not there";
  }
  QTemporaryDir directory;
  const QString printed = PrintDocument(directory, GetParam()(), 1, false);
  ASSERT_FALSE(printed.isEmpty());
  QDir(directory.path()).mkdir("source");
  QDir(directory.path()).mkdir("printed");
  const QString mutool = QStandardPaths::findExecutable("mutool");
  auto render = [&](const QString& pdf, const QString& folder) {
    const QString pattern = directory.filePath(folder + "/page-p%d.png");
    if (!mutool.isEmpty())
      return RunProgram(mutool, {"draw", "-q", "-r", "300", "-o", pattern, pdf});
    return RunProgram(QStringLiteral(ORVEX_BIN_DIR "/orvex"),
                      {"render", "--dpi", "300", "--out", pattern, pdf});
  };
  ASSERT_EQ(render(directory.filePath("source.pdf"), "source"), 0);
  ASSERT_EQ(render(printed, "printed"), 0);
  QString report;
  ASSERT_EQ(
      RunProgram("/usr/bin/python3",
                 {compare, directory.filePath("source"), directory.filePath("printed"), "--list"},
                 &report),
      0);
  EXPECT_TRUE(report.contains("pages 1 match 1 ")) << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, PrintedTextTest, testing::Values(&TextPage, &EmbeddedFontsPage));

}  // namespace
