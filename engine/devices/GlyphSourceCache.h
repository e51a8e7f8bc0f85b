#pragma once

#include <cstdint>
#include <map>
#include <memory>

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
  // By font dictionary number: every page's resources make their own font object for a
  // shared font dictionary. Direct font dictionaries go by their font object.
  std::map<std::pair<int32_t, TkvPDFont*>, std::unique_ptr<TkvGlyphSource>> FSources;
};
