/*
 * Declares picture tests as Qt Test slots, each run once for every row that its _data partner
 * adds.
 */
#pragma once

#include <QObject>

class TkvViewerPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void partsOfLargePagesEqualTheWholePage_data();
  void partsOfLargePagesEqualTheWholePage();
  void turnedPagesShowTheirMarksWhereTheCoordinatesSay_data();
  void turnedPagesShowTheirMarksWhereTheCoordinatesSay();
  void pageOneMatchesTheCommandLine_data();
  void pageOneMatchesTheCommandLine();
};
