// The viewer's QTest suites, run under the offscreen platform. With a suite's class name as
// the first argument only that suite runs (the rest of the arguments go to QTest).
#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "PageManagerTest.h"
#include "ViewerPictureTest.h"
#include "ViewerTest.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  std::vector<std::unique_ptr<QObject>> suites;
  suites.push_back(std::make_unique<TkvPageManagerTest>());
  suites.push_back(std::make_unique<TkvPDFViewerTest>());
  suites.push_back(std::make_unique<TkvViewerPictureTest>());
  const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
  std::vector<char*> arguments{argv[0]};
  for (int i = only ? 2 : 1; i < argc; ++i) arguments.push_back(argv[i]);
  int failures = 0;
  for (const auto& suite : suites) {
    if (only && std::strcmp(suite->metaObject()->className(), only) != 0) continue;
    failures += QTest::qExec(suite.get(), static_cast<int>(arguments.size()), arguments.data());
  }
  return failures == 0 ? 0 : 1;
}
