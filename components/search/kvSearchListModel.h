#pragma once

#include <QAbstractListModel>

#include <string>
#include <vector>

#include "kvSearchPageResult.h"

// The entries of the search panel's list: one per hit, holding its own copy of the hit, with
// the text of the hit's line; and notes of pages that could not be searched, which are shown
// but are no hits.
class TkvSearchListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The page an entry belongs to (0 for a note about the whole document).
  static constexpr int kPageRole = Qt::UserRole + 1;
  // The number of pages searched, so that page numbers can be given one width.
  static constexpr int kPageCountRole = Qt::UserRole + 2;
  // Whether an entry is a hit.
  static constexpr int kHitRole = Qt::UserRole + 3;

  using QAbstractListModel::QAbstractListModel;

  // Appends the page's hits, or a note when it could not be searched; false when the list
  // could not take all of them (see kMaxEntries).
  bool AddPage(const TkvSearchPageResult& page);
  // Appends a note of the panel's own.
  void AddNote(const std::u16string& text);
  void Clear();

  int Count() const { return static_cast<int>(FEntries.size()); }
  int HitCount() const { return FHitCount; }
  // The hit of entry row; nullptr for a note or a row out of range.
  const TkvSearchElement* Hit(int row) const;
  // The text of the entry's line (or the note).
  QString EntryText(int row) const;

  // The most entries a list holds: a file can make a search find far more hits than a list is
  // any use for, and each holds its line's text.
  static constexpr int kMaxEntries = 100000;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct TEntry {
    TkvSearchElement Hit;
    bool Note = false;
  };

  static std::u16string FailureText(const TkvSearchPageResult& page);
  // What an entry shows of its line: the whole line, or, when the hit lies far in, an
  // ellipsis and the line from kContextBefore characters before the hit (the tooltip has the
  // whole line).
  static QString Shown(const TkvSearchElement& hit);
  static constexpr int kContextBefore = 20;
  void Append(std::vector<TEntry>&& entries);

  std::vector<TEntry> FEntries;
  int FHitCount = 0;
  int FPageCount = 0;
};
