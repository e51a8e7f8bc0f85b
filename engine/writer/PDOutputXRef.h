#pragma once

#include <cstdint>
#include <vector>

class TkvStream;

// The cross-reference table of the objects a save writes.
class TkvPDOutputXRef {
 public:
  void Add(int32_t number, int64_t offset, int32_t generation);
  bool Empty() const { return FEntries.empty(); }
  // The highest object number written (0 when none).
  int32_t HighestNumber() const { return FHighest; }
  // Writes "xref" and the entries, 20 bytes each, in one subsection per run of consecutive
  // numbers. withFreeHead adds the head of the free list (object 0) in front, as a whole
  // file's table has it; an appended section leaves it to the file's own table.
  void Write(TkvStream& target, bool withFreeHead);

 private:
  struct Entry {
    int32_t Number;
    int64_t Offset;
    int32_t Generation;
    bool InUse;
  };

  static void WriteEntry(TkvStream& target, const Entry& entry);

  std::vector<Entry> FEntries;
  int32_t FHighest = 0;
};
