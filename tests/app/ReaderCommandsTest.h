#pragma once

#include <QObject>

// The small classes behind the reader's commands: zoom steps, rotation, the go-to-page
// delay, dropped files and the password tries.
class TkvReaderCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void zoomSteps_data();
  void zoomSteps();
  void zoomText_data();
  void zoomText();
  void rotationCycle_data();
  void rotationCycle();
  void pageFromText_data();
  void pageFromText();
  void pageJumpWaitsFromTheFirstKey();
  void droppedFilesAreLocalFilesOnly();
  void passwordTries_data();
  void passwordTries();
  void passwordBytes_data();
  void passwordBytes();
};
