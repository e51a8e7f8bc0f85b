#pragma once

#include <QObject>

// The search panel in the reader's main window, under the offscreen platform: Ctrl+F, the
// panel bound to the viewer of each opening, and a search that takes the viewer to a hit.
class TkvSearchPanelReaderTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrlFShowsThePanelAndFocusesTheQuery();
  void boundToTheViewerOfEachOpening();
  void aChosenHitMovesTheReader();
};
