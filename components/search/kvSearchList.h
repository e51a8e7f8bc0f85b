#pragma once

#include <QListView>

#include "kvSearchListModel.h"

// The search panel's list of hits: one entry per hit with the text of its line and its page
// number. Enter steps to the next hit and Shift+Enter to the one before.
class TkvSearchList : public QListView {
  Q_OBJECT

 public:
  explicit TkvSearchList(QWidget* parent = nullptr);

  TkvSearchListModel& Entries() { return FEntries; }
  const TkvSearchListModel& Entries() const { return FEntries; }
  int Count() const { return FEntries.Count(); }
  int CurrentRow() const;
  void SetCurrentRow(int row);
  // The hit after (direction 1) or before (−1) the current entry, going round at the ends;
  // −1 without hits.
  int StepRow(int direction) const;

 signals:
  // Enter (1) or Shift+Enter (−1).
  void OnStep(int direction);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TkvSearchListModel FEntries;
};
