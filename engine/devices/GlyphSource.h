#pragma once

#include <QPainterPath>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "devices/GlyphOutlineSource.h"

class TkvPDFont;

// The outlines of one font's glyphs (TkvGlyphOutlineSource) as painter paths. Paths are kept,
// so each glyph is built once per size.
class TkvGlyphSource {
 public:
  // The glyph's outline in glyph pixels (y down, origin on the baseline) at PixelSize.
  struct TGlyph {
    QPainterPath Path;
    bool Found = false;
    uint64_t Id = 0;  // names this outline for the glyph mask cache, unique in the process
  };

  explicit TkvGlyphSource(TkvPDFont& font);

  // The glyph of a character: by glyph name or character value as the font's kind asks.
  const TGlyph& Glyph(uint16_t code, const std::string& glyphName, int pixelSize);
  bool UsesSystemFont() const { return FOutlines.UsesSystemFont(); }

 private:
  TkvGlyphOutlineSource FOutlines;
  std::unordered_map<TkvGlyphRequest, TGlyph, TkvGlyphRequestHash> FGlyphs;
};
