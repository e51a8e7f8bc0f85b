// Prints every page of a PDF file, fitted to US-Letter paper, into a PDF file through the
// printer component: what the reader's Print does with a "print to file" printer, without the
// dialog. Usage: print_bench IN.pdf OUT.pdf
#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "kvPDFDoc.h"
#include "kvPDFPrinter.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: print_bench IN.pdf OUT.pdf\n");
    return 2;
  }
  TkvPDFDocument document;
  document.SetCMapFolder(
      QFile::encodeName(QCoreApplication::applicationDirPath() + "/cmaps").toStdString());
  try {
    if (!document.LoadFromFile(argv[1])) return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "print_bench: %s\n", error.what());
    return 1;
  }
  TkvPDFPrinter printer;
  printer.SetShowSetupDialog(false);
  printer.SetPDFDocument(&document);
  printer.SetScaling(TkvPDFPageScaling::psFitPage);
  printer.Printer().setOutputFormat(QPrinter::PdfFormat);
  printer.Printer().setOutputFileName(QFile::decodeName(argv[2]));
  printer.Printer().setPageLayout(
      QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  if (printer.Print()) return 0;
  std::fprintf(stderr, "print_bench: %s\n", printer.LastError().toUtf8().constData());
  return 1;
}
