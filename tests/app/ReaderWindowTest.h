#pragma once

#include <QObject>

// The main window under the offscreen platform: its controls, the commands through its
// buttons, edits and keys, openings by argument and by drop, the password tries and files
// that do not open.
class TfrmPDFReaderTest : public QObject {
  Q_OBJECT

 private slots:
  void createdWithItsControls_data();
  void createdWithItsControls();
  void enabledStatesAfterOpening_data();
  void enabledStatesAfterOpening();
  void zoomFromTheEdit_data();
  void zoomFromTheEdit();
  void zoomEditIgnoresTextThatIsNoNumber_data();
  void zoomEditIgnoresTextThatIsNoNumber();
  void goToPageHalfASecondAfterTheFirstKey();
  void rotateFourTimesBackToTheFirstGlyph();
  void passwordDialogue_data();
  void passwordDialogue();
  void droppingThreeFilesOpensTheLast();
  void failedOpeningsKeepTheWindow_data();
  void failedOpeningsKeepTheWindow();
  void fitIsReappliedWhenTheViewChangesSize();
  void firstArgumentOpensAfterTheFirstShow_data();
  void firstArgumentOpensAfterTheFirstShow();
  void keys_data();
  void keys();
  void saveCopy_data();
  void saveCopy();
  void printWithTheDialog_data();
  void printWithTheDialog();
  void printFailureGoesToTheStatusBar();
  void printPreviewShowsTheDocument();
  void printingCanBeCancelled();
  void documentPropertiesShowTheInformationOnly();
};
