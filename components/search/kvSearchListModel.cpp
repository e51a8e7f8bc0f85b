/*
 * Holds the entries behind the search list: hits, and notes that report a failure or a full list.
 * Results come in through AddPage and plain texts through AddNote; both go through Append, which
 * tells the views and counts hits apart from notes. The roles in data give the delegate its page
 * numbers, and Hit gives the panel the element to show.
 */
#include "kvSearchListModel.h"

#include <algorithm>

// False tells the caller to stop: the list was full already or hits were left out. With 3 places
// left, a page of 5 hits adds 3 and returns false. A page that fills the list exactly returns
// true, and the next one returns false even without hits.
bool TkvSearchListModel::AddPage(const TkvSearchPageResult& page) {
  FPageCount = std::max(FPageCount, page.PageCount);
  if (Count() >= kMaxEntries) return false;
  std::vector<TEntry> entries;
  if (page.Failed()) {
    TEntry& note = entries.emplace_back();
    note.Note = true;
    note.Hit.PageNo = page.PageNo;
    note.Hit.LineText = FailureText(page);
  } else {
    const size_t room = static_cast<size_t>(kMaxEntries - Count());
    const size_t taken = std::min(room, page.Hits.size());
    entries.reserve(taken);
    for (size_t i = 0; i < taken; ++i) entries.push_back({page.Hits[i], false});
    Append(std::move(entries));
    return taken == page.Hits.size();
  }
  Append(std::move(entries));
  return true;
}

void TkvSearchListModel::AddNote(const std::u16string& text) {
  std::vector<TEntry> entries(1);
  entries[0].Note = true;
  entries[0].Hit.LineText = text;
  Append(std::move(entries));
}

// Qt's row range includes its last row: 3 entries added to 10 are rows 10 to 12. An empty batch
// has no such range, hence the early return.
void TkvSearchListModel::Append(std::vector<TEntry>&& entries) {
  if (entries.empty()) return;
  const int first = Count();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(entries.size()) - 1);
  for (TEntry& entry : entries) {
    if (!entry.Note) ++FHitCount;
    FEntries.push_back(std::move(entry));
  }
  endInsertRows();
}

void TkvSearchListModel::Clear() {
  beginResetModel();
  FEntries.clear();
  FEntries.shrink_to_fit();
  FHitCount = 0;
  FPageCount = 0;
  endResetModel();
}

std::u16string TkvSearchListModel::FailureText(const TkvSearchPageResult& page) {
  const std::u16string reason = QString::fromUtf8(page.Failure).toStdU16String();
  if (page.PageNo < 1) return u"Not searched: " + reason;
  if (page.LastPageNo > page.PageNo) {
    return QStringLiteral("Pages %1 to %2 not searched: ")
               .arg(page.PageNo)
               .arg(page.LastPageNo)
               .toStdU16String() +
           reason;
  }
  return QStringLiteral("Page %1 not searched: ").arg(page.PageNo).toStdU16String() + reason;
}

// Position counts from 1. At kContextBefore + 11, start is 10: the first 10 characters give way to
// an ellipsis and kContextBefore characters remain before the hit.
QString TkvSearchListModel::Shown(const TkvSearchElement& hit) {
  const QString line = QString::fromStdU16String(hit.LineText);
  const qsizetype start = hit.Position - 1 - kContextBefore;
  // A few characters saved are not worth the ellipsis.
  if (start <= 4) return line;
  return QChar(0x2026) + line.mid(start);
}

// The pointer refers into FEntries, so it must not be kept across Append or Clear.
const TkvSearchElement* TkvSearchListModel::Hit(int row) const {
  if (row < 0 || row >= Count()) return nullptr;
  const TEntry& entry = FEntries[static_cast<size_t>(row)];
  return entry.Note ? nullptr : &entry.Hit;
}

QString TkvSearchListModel::EntryText(int row) const {
  if (row < 0 || row >= Count()) return QString();
  return QString::fromStdU16String(FEntries[static_cast<size_t>(row)].Hit.LineText);
}

int TkvSearchListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant TkvSearchListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const TEntry& entry = FEntries[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return entry.Note ? QString::fromStdU16String(entry.Hit.LineText) : Shown(entry.Hit);
    case Qt::ToolTipRole:
      return QString::fromStdU16String(entry.Hit.LineText);
    case kPageRole:
      return entry.Hit.PageNo;
    case kPageCountRole:
      return FPageCount;
    case kHitRole:
      return !entry.Note;
    default:
      return {};
  }
}

Qt::ItemFlags TkvSearchListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // A note is shown, greyed, and cannot be chosen.
  if (FEntries[static_cast<size_t>(index.row())].Note) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
