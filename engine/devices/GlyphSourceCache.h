#pragma once

#include <cstdint>
#include <map>
#include <memory>

class TkvGlyphSource;
class TkvPDDictionary;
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
  // shared font dictionary, and pages drop their font objects between renders. Direct
  // font dictionaries go by the dictionary, which lives as long as the document.
  std::map<std::pair<int32_t, const TkvPDDictionary*>, std::unique_ptr<TkvGlyphSource>> FSources;

};
