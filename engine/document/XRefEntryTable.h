#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "document/PDXRefEntry.h"

// The entries of a cross-reference table by object number. Numbers the file declares
// cost nothing until an entry is stored, and a few entries stored at absurd numbers go
// into a side map instead of stretching the dense array there.
class TkvXRefEntryTable {
 public:
  // The declared number of entries: numbers at or above it are outside the table.
  int32_t Count() const { return FCount; }
  void GrowTo(int32_t count) {
    if (count > FCount) FCount = count;
  }
  // The entry for number (an unset entry when none was stored).
  const TkvPDXRefEntry& Get(int32_t number) const;
  void Set(int32_t number, const TkvPDXRefEntry& entry);

 private:
  int32_t FCount = 0;
  std::vector<TkvPDXRefEntry> FDense;
  std::unordered_map<int32_t, TkvPDXRefEntry> FSparse;
};
