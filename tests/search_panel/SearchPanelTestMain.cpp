// The search panel's QTest suites, run under the offscreen platform. With a suite's class name
// as the first argument only that suite runs.
#include <QApplication>

#include <cstdlib>
#include <memory>
#include <vector>

#include "QtSuiteRunner.h"
#include "SearchPanelReaderTest.h"
#include "SearchPanelTest.h"
#include "SearchPanelViewerTest.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  std::vector<std::unique_ptr<QObject>> suites;
  suites.push_back(std::make_unique<TkvPDFSearchPanelTest>());
  suites.push_back(std::make_unique<TkvSearchPanelViewerTest>());
  suites.push_back(std::make_unique<TkvSearchPanelReaderTest>());
  return RunQtSuites(argc, argv, suites);
}
