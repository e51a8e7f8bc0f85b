#pragma once

#include <QPainterPath>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "devices/GlyphOutlineSource.h"
#include "platform/PageCanvas.h"

class TkvPDFont;

// The outlines of one font's glyphs (TkvGlyphOutlineSource) as painter paths. Paths are kept,
// so each glyph is built once per size.
class TkvGlyphSource {
 public:
  // The glyph's outline in glyph pixels (y down, origin on the baseline) at PixelSize.
  struct TGlyph {
    QPainterPath Path;
    bool Found = false;
    uint64_t Id = 0;     // names this outline for the glyph mask cache, unique in the process
    uint32_t Index = 0;  // the glyph's index in the font's program
  };

  explicit TkvGlyphSource(TkvPDFont& font);

  // The glyph of a character: by glyph name or character value as the font's kind asks.
  const TGlyph& Glyph(uint16_t code, const std::string& glyphName, int pixelSize);
  bool UsesSystemFont() const { return FOutlines.UsesSystemFont(); }
  // The program the glyphs come from, copied at the first call; nullptr without one.
  const std::shared_ptr<const TkvGlyphFont>& Font();

 private:
  TkvGlyphOutlineSource FOutlines;
  std::shared_ptr<const TkvGlyphFont> FFont;
  std::unordered_map<TkvGlyphRequest, TGlyph, TkvGlyphRequestHash> FGlyphs;
};
