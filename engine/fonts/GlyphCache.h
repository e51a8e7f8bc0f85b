#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "fonts/GlyphOutline.h"

// Names one glyph request of a face: how the glyph is looked up, by what, at which size.
struct TkvGlyphKey {
  uint8_t Mode = 0;
  int PixelSize = 0;
  // The character code or glyph index (lookups by code or index).
  uint32_t Value = 0;
  // The glyph name (lookups by name).
  std::string Name;
  bool operator==(const TkvGlyphKey&) const = default;
};

// The outlines one face has produced, so that a repeated glyph costs a lookup. Both the number
// of entries and the number of stored point values are bounded; when an addition would pass
// either bound the memo starts again empty, which keeps the cost of a miss no worse than loading
// the glyph.
class TkvGlyphCache {
 public:
  static constexpr size_t kDefaultMaxEntries = 4096;
  // 8 MB of doubles; a single outline is bounded by FreeType's point limits well below that.
  static constexpr size_t kMaxValues = size_t{1} << 20;

  // The stored outline of a request, or nullptr.
  const TkvGlyphOutline* Find(const TkvGlyphKey& key) const;
  // Stores an outline and returns the stored copy, which stays valid until the next Add.
  const TkvGlyphOutline& Add(TkvGlyphKey key, TkvGlyphOutline outline);

  // 0 turns the memo off: Find then never answers and only the last addition is held.
  void SetMaxEntries(size_t maxEntries);
  size_t Count() const { return FEntries.size(); }

 private:
  struct TKeyHash {
    size_t operator()(const TkvGlyphKey& key) const;
  };

  void Clear();

  std::unordered_map<TkvGlyphKey, TkvGlyphOutline, TKeyHash> FEntries;
  size_t FMaxEntries = kDefaultMaxEntries;
  size_t FValueCount = 0;
};
