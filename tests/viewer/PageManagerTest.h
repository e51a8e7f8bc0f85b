/*
 * Declares Qt Test cases as private slots, which the test runner finds through the meta-object and
 * runs one by one; a slot whose name ends in _data runs first and fills the table of rows for its
 * namesake.
 */
#pragma once

#include <QObject>

class TkvPageManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void layoutOfLetterPages_data();
  void layoutOfLetterPages();
  void pageAtPosition_data();
  void pageAtPosition();
  void visibleWindow_data();
  void visibleWindow();
  void coordinateConversions_data();
  void coordinateConversions();
  void goToPageNearTheEnd_data();
  void goToPageNearTheEnd();
  void zoomStopsAtTheWindowCap();
  void zoomKeepsTheReadingPoint_data();
  void zoomKeepsTheReadingPoint();
  void scrollingFarAwayAndBackRendersAgain();
  void badPageSizes_data();
  void badPageSizes();
  void pageThatCannotBeRenderedStaysWhite();
  void pageCountsThatLie_data();
  void pageCountsThatLie();
  void hundredThousandPages();
  void tinyPagesKeepFewWindows();
};
