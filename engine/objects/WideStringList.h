#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Object.h"

// A list of (wide string, object) records. The objects are not owned.
class TkvWideStringList : public TkvObject {
 public:
  // Compares the records at two indices: negative, zero or positive.
  using TkvCompare = std::function<int(TkvWideStringList& list, int a, int b)>;

  void Add(std::u16string text, TkvObject* object);
  int Count() const { return static_cast<int>(FRecords.size()); }
  // Empty out of range.
  std::u16string String(int i) const;
  // nullptr out of range.
  TkvObject* Object(int i) const;
  void Exchange(int a, int b);
  // Frees the records, not the objects.
  void Clear() { FRecords.clear(); }
  // Quicksort over the whole list with the pivot at the middle index.
  void Sort(const TkvCompare& compare);

 private:
  struct Record {
    std::u16string Text;
    TkvObject* Object;
  };
  bool InRange(int i) const { return i >= 0 && i < Count(); }
  void QuickSort(int low, int high, const TkvCompare& compare);

  std::vector<Record> FRecords;
};
