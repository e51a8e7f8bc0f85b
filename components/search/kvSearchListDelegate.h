#pragma once

#include <QStyledItemDelegate>

// Draws a search list entry with its page number in a column of its own before the line's
// text, the column as wide as the largest page number of the search.
class TkvSearchListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  static int PageColumnWidth(const QStyleOptionViewItem& option, const QModelIndex& index);
};
