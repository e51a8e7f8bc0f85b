#include "devices/GlyphSourceCache.h"

#include "devices/GlyphSource.h"

TkvGlyphSourceCache::TkvGlyphSourceCache() = default;

TkvGlyphSourceCache::~TkvGlyphSourceCache() = default;

TkvGlyphSource* TkvGlyphSourceCache::SourceFor(TkvPDFont* font) {
  if (!font) return nullptr;
  std::unique_ptr<TkvGlyphSource>& source = FSources[FontCacheKey(*font)];
  if (!source) source = std::make_unique<TkvGlyphSource>(*font);
  return source.get();
}

void TkvGlyphSourceCache::Clear() {
  FSources.clear();
}
