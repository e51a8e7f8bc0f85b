#include "document/XRefEntryTable.h"

#include <cstddef>

namespace {

const TkvPDXRefEntry kUnset{};

// Numbers this far beyond the dense array go into the side map.
constexpr size_t kDenseReach = 1 << 16;

}  // namespace

const TkvPDXRefEntry& TkvXRefEntryTable::Get(int32_t number) const {
  if (number < 0) return kUnset;
  size_t index = static_cast<size_t>(number);
  if (index < FDense.size()) return FDense[index];
  auto it = FSparse.find(number);
  return it == FSparse.end() ? kUnset : it->second;
}

void TkvXRefEntryTable::Set(int32_t number, const TkvPDXRefEntry& entry) {
  if (number < 0) return;
  size_t index = static_cast<size_t>(number);
  if (index >= FDense.size() && index < 2 * FDense.size() + kDenseReach) {
    size_t covered = FDense.size();
    FDense.resize(index + 1);
    // Entries parked in the side map that the dense array now covers move into it: the
    // cheaper of walking the map and looking up each newly covered number.
    if (!FSparse.empty() && FSparse.size() < FDense.size() - covered) {
      for (auto it = FSparse.begin(); it != FSparse.end();) {
        if (static_cast<size_t>(it->first) < FDense.size()) {
          FDense[static_cast<size_t>(it->first)] = it->second;
          it = FSparse.erase(it);
        } else {
          ++it;
        }
      }
    } else if (!FSparse.empty()) {
      for (size_t n = covered; n < FDense.size(); ++n) {
        auto it = FSparse.find(static_cast<int32_t>(n));
        if (it == FSparse.end()) continue;
        FDense[n] = it->second;
        FSparse.erase(it);
      }
    }
  }
  if (index < FDense.size()) {
    FDense[index] = entry;
  } else {
    FSparse[number] = entry;
  }
  GrowTo(number + 1);
}
