/*
 * Paints an entry in two parts: the page number in a column at the left, then the line's text, by
 * the base class, in the rest of the row. paint and sizeHint both take the column from
 * PageColumnWidth, so layout and drawing agree.
 */
#include "kvSearchListDelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

#include "kvSearchListModel.h"

namespace {

constexpr int kColumnGap = 8;

}  // namespace

// Counts the digits of the larger of page count and page, two at the least: 250 pages give the
// width of "000" plus the gap. Sizing by the page count keeps the texts aligned from row to row.
int TkvSearchListDelegate::PageColumnWidth(const QStyleOptionViewItem& option,
                                           const QModelIndex& index) {
  const int largest = std::max(index.data(TkvSearchListModel::kPageCountRole).toInt(),
                               index.data(TkvSearchListModel::kPageRole).toInt());
  const int digits = static_cast<int>(QString::number(std::max(largest, 99)).size());
  return option.fontMetrics.horizontalAdvance(QString(digits, QLatin1Char('0'))) + kColumnGap;
}

void TkvSearchListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
  // The row's background and selection reach under the page number too.
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, item.widget);

  const int column = PageColumnWidth(option, index);
  const int page = index.data(TkvSearchListModel::kPageRole).toInt();
  if (page > 0) {
    const bool selected = item.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(
        item.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
    // Leaves column - kColumnGap for the number: in a row 240 wide with a column of 32, the right
    // edge moves in by 216 and 24 remain.
    const QRect number = item.rect.adjusted(0, 0, -(item.rect.width() - column + kColumnGap), 0);
    painter->drawText(number, Qt::AlignRight | Qt::AlignVCenter, QString::number(page));
    painter->restore();
  }
  // The base class paints a background of its own, so it gets just the part to the right of the
  // number.
  item.rect.setLeft(item.rect.left() + column);
  QStyledItemDelegate::paint(painter, item, index);
}

QSize TkvSearchListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.rwidth() += PageColumnWidth(option, index);
  return size;
}
