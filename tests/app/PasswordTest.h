#pragma once

#include <QObject>

// The password prompt driven by keys and its close box.
class TfrmPasswordTest : public QObject {
  Q_OBJECT

 private slots:
  void answers_data();
  void answers();
  void fieldIsMaskedAndEmptyEveryTime();
};
