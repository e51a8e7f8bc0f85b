// orvex-reader: the PDF reader's program. Starts the application, creates the main window,
// the password prompt and the about box (each once, reused), and runs the event loop; the
// file named by the first argument opens once the window is on screen.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Main.h"
#include "Password.h"
#include "kvAboutBoxDlg.h"

namespace {

constexpr const char* kUsage = "usage: orvex-reader [FILE.pdf]\n";

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("orvex-reader " ORVEX_VERSION);
    return 0;
  }
  if (!HasDisplay()) {
    std::fputs("orvex-reader: no display to open a window on (DISPLAY is not set)\n", stderr);
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PDF READER"));
  QApplication::setApplicationVersion(QStringLiteral(ORVEX_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("orvex-reader"));

  TfrmPDFReader frmPDFReader(QApplication::arguments());
  TfrmPassword frmPassword(&frmPDFReader);
  TAboutBox aboutBox(&frmPDFReader);
  frmPDFReader.SetPasswordPrompt(&frmPassword);
  frmPDFReader.SetAboutBox(&aboutBox);
  frmPDFReader.show();
  return application.exec();
}
