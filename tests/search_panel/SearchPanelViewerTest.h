#pragma once

#include <QObject>

// The search panel bound to a viewer, under the offscreen platform: choosing a hit scrolls the
// viewer to it and tints it, the keys that step from hit to hit, and viewers that change.
class TkvSearchPanelViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void clickingAFarHitBringsItToTheTopLeftTinted_data();
  void clickingAFarHitBringsItToTheTopLeftTinted();
  void stepsGoRoundTheHits_data();
  void stepsGoRoundTheHits();
  void stepsPassNotesBy();
  void anotherViewerEmptiesTheList();
  void hitsAreNotShownOnAnotherDocument();
};
