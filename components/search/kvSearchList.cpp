/*
 * Shows the entries of a model the list itself holds and finds the next hit in either direction.
 * The Enter keys do not move the selection here; they emit OnStep and leave the move to its
 * receiver.
 */
#include "kvSearchList.h"

#include <QKeyEvent>

#include "kvSearchListDelegate.h"

TkvSearchList::TkvSearchList(QWidget* parent) : QListView(parent) {
  setModel(&FEntries);
  setItemDelegate(new TkvSearchListDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every entry is one line high: long lists lay out without measuring each entry.
  setUniformItemSizes(true);
  // Long lines end in an ellipsis rather than widen the list.
  setTextElideMode(Qt::ElideRight);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int TkvSearchList::CurrentRow() const {
  return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TkvSearchList::SetCurrentRow(int row) {
  setCurrentIndex(FEntries.index(row));
}

// Without a current entry the start lies just outside the list, so the first row tried is 0 going
// forward and the last going back. The second modulo undoes C++'s negative remainder: back from
// row 0 of 5, (-1 % 5 + 5) % 5 = 4. Notes are skipped, and a lone hit leads back to itself.
int TkvSearchList::StepRow(int direction) const {
  const int count = Count();
  if (FEntries.HitCount() == 0) return -1;
  int row = CurrentRow();
  if (row < 0) row = direction > 0 ? -1 : count;
  for (int step = 0; step < count; ++step) {
    row = ((row + direction) % count + count) % count;
    if (FEntries.Hit(row)) return row;
  }
  return -1;
}

void TkvSearchList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit OnStep(event->modifiers() & Qt::ShiftModifier ? -1 : 1);
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}
