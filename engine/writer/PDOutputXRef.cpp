#include "writer/PDOutputXRef.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "streams/Stream.h"

void TkvPDOutputXRef::Add(int32_t number, int64_t offset, int32_t generation) {
  FEntries.push_back({number, offset, generation, true});
  FHighest = std::max(FHighest, number);
}

void TkvPDOutputXRef::Write(TkvStream& target, bool withFreeHead) {
  std::vector<Entry> entries = FEntries;
  if (withFreeHead) entries.push_back({0, 0, 65535, false});
  // Objects are written after what they refer to, so their numbers come in any order.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.Number < b.Number; });
  target.WriteString("xref\r\n");
  for (size_t first = 0; first < entries.size();) {
    size_t end = first + 1;
    while (end < entries.size() && entries[end].Number == entries[end - 1].Number + 1) ++end;
    target.WriteString(std::to_string(entries[first].Number) + " " + std::to_string(end - first) +
                       "\r\n");
    for (size_t i = first; i < end; ++i) WriteEntry(target, entries[i]);
    first = end;
  }
}

void TkvPDOutputXRef::WriteEntry(TkvStream& target, const Entry& entry) {
  char line[32];
  int length =
      std::snprintf(line, sizeof line, "%010lld %05d %c\r\n", static_cast<long long>(entry.Offset),
                    entry.Generation, entry.InUse ? 'n' : 'f');
  target.Write(reinterpret_cast<const uint8_t*>(line), length);
}
