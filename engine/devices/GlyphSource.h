#pragma once

#include <QPainterPath>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "fonts/FontProcessor.h"
#include "fonts/GlyphLookup.h"

class TkvPDFont;

// The outlines of one font's glyphs as painter paths: from the font's embedded program,
// or from the installed face that stands in for a font the document does not embed.
// Paths are kept, so each glyph is built once per size.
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
  bool UsesSystemFont() const { return FSystem; }

 private:
  struct TKey {
    uint16_t Code;
    std::string Name;
    int PixelSize;
    bool operator==(const TKey&) const = default;
  };
  struct THash {
    size_t operator()(const TKey& key) const {
      return std::hash<std::string>()(key.Name) ^ (size_t{key.Code} << 20) ^ size_t(key.PixelSize);
    }
  };

  void OpenEmbedded(TkvPDFont& font);
  void OpenSystem(TkvPDFont& font);
  void DrawEmbedded(uint16_t code, const std::string& glyphName, int pixelSize, TGlyph& glyph);
  void DrawSystem(uint16_t code, const std::string& glyphName, int pixelSize, TGlyph& glyph);
  // Asks the processor in mode for value; true when a glyph came back.
  bool Draw(std::u16string_view value, int pixelSize, uint8_t mode, TGlyph& glyph);

  std::unique_ptr<TkvFontProcessor> FProcessor;
  // Embedded programs: which glyph a character draws. Declared after the processor, whose
  // face it reads.
  std::unique_ptr<TkvGlyphLookup> FLookup;
  bool FSystem = false;
  std::unordered_map<TKey, TGlyph, THash> FGlyphs;
};
