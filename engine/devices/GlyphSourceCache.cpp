#include "devices/GlyphSourceCache.h"

#include "devices/GlyphSource.h"
#include "fonts/PDFont.h"
#include "objects/PDDictionary.h"

TkvGlyphSourceCache::TkvGlyphSourceCache() = default;

TkvGlyphSourceCache::~TkvGlyphSourceCache() = default;

TkvGlyphSource* TkvGlyphSourceCache::SourceFor(TkvPDFont* font) {
  if (!font) return nullptr;
  const TkvPDDictionary* dict = font->Dict();
  int32_t number = dict ? dict->ObjNum() : -1;
  auto key = number >= 0 ? std::make_pair(number, static_cast<const TkvPDDictionary*>(nullptr))
                         : std::make_pair(int32_t{-1}, dict);

  std::unique_ptr<TkvGlyphSource>& source = FSources[key];
  if (!source) source = std::make_unique<TkvGlyphSource>(*font);
  return source.get();
}

void TkvGlyphSourceCache::Clear() {
  FSources.clear();
}
