#include "fonts/GlyphCache.h"

#include <algorithm>
#include <functional>

size_t TkvGlyphCache::TKeyHash::operator()(const TkvGlyphKey& key) const {
  size_t hash = std::hash<std::string>()(key.Name);
  hash = hash * 31 + key.Mode;
  hash = hash * 1000003 + static_cast<size_t>(key.PixelSize);
  return hash * 1000003 + key.Value;
}

const TkvGlyphOutline* TkvGlyphCache::Find(const TkvGlyphKey& key) const {
  if (FMaxEntries == 0) return nullptr;
  auto it = FEntries.find(key);
  return it == FEntries.end() ? nullptr : &it->second;
}

const TkvGlyphOutline& TkvGlyphCache::Add(TkvGlyphKey key, TkvGlyphOutline outline) {
  const size_t values = outline.Points.Size();
  if (FEntries.size() >= std::max<size_t>(FMaxEntries, 1) || FValueCount + values > kMaxValues) {
    Clear();
  }
  FValueCount += values;
  return FEntries.insert_or_assign(std::move(key), std::move(outline)).first->second;
}

void TkvGlyphCache::SetMaxEntries(size_t maxEntries) {
  FMaxEntries = maxEntries;
  if (FEntries.size() > FMaxEntries) Clear();
}

void TkvGlyphCache::Clear() {
  FEntries.clear();
  FValueCount = 0;
}
