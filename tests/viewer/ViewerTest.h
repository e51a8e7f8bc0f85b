/*
 * Declares the QTest cases for the PDF viewer as private slots, which QTest finds through the
 * meta-object and runs in the order of declaration.
 */
#pragma once

#include <QObject>

class TkvPDFViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void createdInactiveWithItsDefaults();
  /* QTest calls a slot ending in _data first to fill a table, then runs its namesake once per row,
     so the two names must change together. */
  void zoomSteps_data();
  void zoomSteps();
  void zoomClampsAndRounding_data();
  void zoomClampsAndRounding();
  void settingTheSameZoomSwitchesToCustomQuietly();
  void requestsWhileInactiveTakeEffectOnActivation();
  void standardZooms_data();
  void standardZooms();
  void fitWidthFollowsTheViewerSize();
  void navigationAtBothEnds();
  void clicksLeaveMarkersAndCtrlAccumulatesRegions();
  void marqueeHandlerChangesTheLabel();
  void mouseActivityInPageCoordinates();
  void handlersMayCloseTheViewFromInsideMouseEvents();
  void highlightFollowsItsPage();
  void wheelScrollsAndCtrlWheelZooms_data();
  void wheelScrollsAndCtrlWheelZooms();
  void smoothScrollBarSteps_data();
  void smoothScrollBarSteps();
  void pageHintWhileTheThumbIsDragged();
  void scrollHandlersMayMoveTheNewPosition();
  void displaySettingsRelayout();
  void documentMessages();
  void destroyingTheDocumentUnbindsTheViewer();
};
