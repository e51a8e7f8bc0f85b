#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "devices/GlyphOutlineSource.h"

class TkvGlyphSource;
class TkvPDFont;

// The glyph sources of one document's fonts, kept while the document is open so that
// every page drawn with a font reuses its face and its glyph paths.
class TkvGlyphSourceCache {
 public:
  TkvGlyphSourceCache();
  ~TkvGlyphSourceCache();

  TkvGlyphSource* SourceFor(TkvPDFont* font);
  void Clear();

 private:
  std::map<TkvFontCacheKey, std::unique_ptr<TkvGlyphSource>> FSources;
};
