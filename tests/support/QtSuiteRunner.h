#pragma once

#include <QObject>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

// Runs QTest suites one after the other. With a suite's class name as the first argument only
// that suite runs (the rest of the arguments go to QTest). Returns the process's exit status.
inline int RunQtSuites(int argc, char** argv, const std::vector<std::unique_ptr<QObject>>& suites) {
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
