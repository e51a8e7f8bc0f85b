// The reader's QTest suites, run under the offscreen platform. With a suite's class name as
// the first argument only that suite runs.
#include <QApplication>

#include <cstdlib>
#include <memory>
#include <vector>

#include "PasswordTest.h"
#include "QtSuiteRunner.h"
#include "ReaderCommandsTest.h"
#include "ReaderWindowTest.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  std::vector<std::unique_ptr<QObject>> suites;
  suites.push_back(std::make_unique<TkvReaderCommandsTest>());
  suites.push_back(std::make_unique<TfrmPasswordTest>());
  suites.push_back(std::make_unique<TfrmPDFReaderTest>());
  return RunQtSuites(argc, argv, suites);
}
