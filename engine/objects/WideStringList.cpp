#include "objects/WideStringList.h"

#include <utility>

void TkvWideStringList::Add(std::u16string text, TkvObject* object) {
  FRecords.push_back({std::move(text), object});
}

std::u16string TkvWideStringList::String(int i) const {
  return InRange(i) ? FRecords[static_cast<size_t>(i)].Text : std::u16string();
}

TkvObject* TkvWideStringList::Object(int i) const {
  return InRange(i) ? FRecords[static_cast<size_t>(i)].Object : nullptr;
}

void TkvWideStringList::Exchange(int a, int b) {
  if (InRange(a) && InRange(b)) {
    std::swap(FRecords[static_cast<size_t>(a)], FRecords[static_cast<size_t>(b)]);
  }
}

void TkvWideStringList::Sort(const TkvCompare& compare) {
  if (Count() > 1) QuickSort(0, Count() - 1, compare);
}

void TkvWideStringList::QuickSort(int low, int high, const TkvCompare& compare) {
  // Hoare partition around the record at the middle index; the pivot is followed
  // through exchanges so that comparisons always see it where it now stands.
  while (low < high) {
    int i = low, j = high, pivot = low + (high - low) / 2;
    while (i <= j) {
      while (compare(*this, i, pivot) < 0) ++i;
      while (compare(*this, j, pivot) > 0) --j;
      if (i <= j) {
        if (pivot == i) {
          pivot = j;
        } else if (pivot == j) {
          pivot = i;
        }
        Exchange(i++, j--);
      }
    }
    // Recurse into the smaller part, loop over the larger one: depth stays logarithmic.
    if (j - low < high - i) {
      QuickSort(low, j, compare);
      low = i;
    } else {
      QuickSort(i, high, compare);
      high = j;
    }
  }
}
