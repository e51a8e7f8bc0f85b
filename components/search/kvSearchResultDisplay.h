#pragma once

#include "kvSearchFace.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The search panel's results face: what was searched for, how many hits there are, New Search
// and, while the search runs, Stop.
class TkvSearchResultDisplay : public TkvSearchFace {
  Q_OBJECT

 public:
  explicit TkvSearchResultDisplay(QWidget* parent = nullptr);

  // A search for query has begun.
  void ShowRunning(const QString& query);
  // hits found so far, pageNo of pageCount searched.
  void ShowProgress(int hits, int pageNo, int pageCount);
  // The search went through every page (stopped: it was stopped before) with hits found.
  void ShowEnd(int hits, bool stopped);

  QLabel& StateLabel() const { return *FStateLabel; }
  QLineEdit& SearchedText() const { return *FSearchedText; }
  QLineEdit& Total() const { return *FTotal; }
  QPushButton& NewSearchButton() const { return *FNewSearchButton; }
  QPushButton& StopButton() const { return *FStopButton; }
  QLabel& ResultsLabel() const { return *FResultsLabel; }

 private:
  QLabel* FStateLabel;
  QLineEdit* FSearchedText;
  QLabel* FTotalLabel;
  QLineEdit* FTotal;
  QPushButton* FNewSearchButton;
  QPushButton* FStopButton;
  QLabel* FResultsLabel;
};
