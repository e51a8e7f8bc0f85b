#include "objects/Dict.h"

#include <algorithm>

void TkvDict::Add(std::string key, std::unique_ptr<TkvPDBaseObject> value) {
  if (!FEntries.empty() && FEntries.back().Key > key) FSorted = false;
  FEntries.push_back({std::move(key), std::move(value)});
}

void TkvDict::EnsureSorted() {
  if (FSorted) return;
  // Stable, so that repeated keys keep their order and a lookup meets the first of them.
  std::stable_sort(FEntries.begin(), FEntries.end(),
                   [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
  FSorted = true;
}

int TkvDict::Find(std::string_view key) {
  EnsureSorted();
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), key,
                             [](const Entry& e, std::string_view k) { return e.Key < k; });
  if (it == FEntries.end() || it->Key != key) return -1;
  return static_cast<int>(it - FEntries.begin());
}

void TkvDict::RemoveAt(int i) {
  FEntries.erase(FEntries.begin() + i);
}
