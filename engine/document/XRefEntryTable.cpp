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
    FDense.resize(index + 1);
    // Entries parked in the side map that the dense array now covers move into it.
    for (auto it = FSparse.begin(); it != FSparse.end();) {
      if (static_cast<size_t>(it->first) < FDense.size()) {
        FDense[static_cast<size_t>(it->first)] = it->second;
        it = FSparse.erase(it);
      } else {
        ++it;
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
