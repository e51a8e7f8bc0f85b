// What reaches the printer: a well-formed file, and pages drawn as outlines and paths rather
// than as pictures, so that a printed text page at 300 dpi is the source page at 300 dpi.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "PrintDocuments.h"
#include "kvPDFDoc.h"
#include "kvPDFPrinter.h"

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

TEST(PrinterOutputTest, TextAndLinesArePrintedAsOutlinesNotPictures) {
  QTemporaryDir directory;
  const QString printed = PrintDocument(directory, TextPage(), 1, false);
  ASSERT_FALSE(printed.isEmpty());
  QFile file(printed);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.contains("/Subtype /Image")) << "the printed page holds a picture";
  EXPECT_GT(bytes.size(), 1000);
}

// The printed text page and its source drawn at 300 dpi by the same renderer match pixel for
// pixel (compare_renders.py forgives a pixel's shift); glyphs that went to the printer as
// pictures at any lower resolution would not.
TEST(PrinterOutputTest, APrintedTextPageMatchesItsSourceAt300Dpi) {
  const QString compare = QStringLiteral(ORVEX_SHARED_DIR "/tools/compare_renders.py");
  if (!QFile::exists(compare) || !QFile::exists("/usr/bin/python3")) {
    GTEST_SKIP() << "compare_renders.py is not there";
  }
  QTemporaryDir directory;
  const QString printed = PrintDocument(directory, TextPage(), 1, false);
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

}  // namespace
