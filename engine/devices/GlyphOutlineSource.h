#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "fonts/FontProcessor.h"
#include "fonts/GlyphLookup.h"

class TkvPDDictionary;
class TkvPDFont;

// Names one glyph of a font as the devices ask for it: the character value, its glyph name and
// the pixel size.
struct TkvGlyphRequest {
  uint16_t Code;
  std::string Name;
  int PixelSize;
  bool operator==(const TkvGlyphRequest&) const = default;
};

struct TkvGlyphRequestHash {
  size_t operator()(const TkvGlyphRequest& key) const {
    return std::hash<std::string>()(key.Name) ^ (size_t{key.Code} << 20) ^ size_t(key.PixelSize);
  }
};

// Names a font's dictionary for caches kept while a document is open: every page's resources
// make their own font object for a shared font dictionary, and pages drop their font objects
// between renders. A font dictionary goes by its object number; a direct one by itself, which
// lives as long as the document.
using TkvFontCacheKey = std::pair<int32_t, const TkvPDDictionary*>;
TkvFontCacheKey FontCacheKey(const TkvPDFont& font);

// Receives a glyph's outline: its segments in glyph pixels (y down, origin on the baseline)
// and whether it fills by the even-odd rule.
using TkvOutlineReceiver = std::function<void(const TkvPointsList& points, bool evenOdd)>;

// The outlines of one font's glyphs, without drawing anything: from the font's embedded
// program (the glyph found by the rules of the font's kind), or from the installed face that
// stands in for a font the document does not embed. The raster device draws these outlines and
// the text search device measures them, so both see the same glyphs. It keeps what it needs of
// the font and may outlive it; it serves one thread.
class TkvGlyphOutlineSource {
 public:
  // Outlines are asked for at the rounded font size, at least this many pixels per em, and
  // scaled down below that, so that hinting does not distort small text.
  static constexpr int kMinPixelSize = 50;

  explicit TkvGlyphOutlineSource(TkvPDFont& font);

  // Hands the outline of a character's glyph at pixelSize to receive; false, without a call,
  // when the font has no glyph for it.
  bool Outline(uint16_t code, const std::string& glyphName, int pixelSize,
               const TkvOutlineReceiver& receive);
  // Whether any face was found for the font: without one no character has an outline.
  bool HasFace() const { return FProcessor != nullptr; }
  bool UsesSystemFont() const { return FSystem; }
  // The face's index of the glyph of the last outline handed on.
  uint32_t GlyphIndex() const { return FProcessor ? FProcessor->GlyphIndex() : 0; }
  // The processor reading the font's program; nullptr without a face.
  const TkvFontProcessor* Processor() const { return FProcessor.get(); }
  // For a caller that keeps what it makes of each outline: the processor then keeps no
  // outlines of its own, and every request loads its glyph.
  void StopKeepingOutlines();

 private:
  void OpenEmbedded(TkvPDFont& font);
  void OpenSystem(TkvPDFont& font);
  bool OutlineEmbedded(uint16_t code, const std::string& glyphName, int pixelSize,
                       const TkvOutlineReceiver& receive);
  bool OutlineSystem(uint16_t code, const std::string& glyphName, int pixelSize,
                     const TkvOutlineReceiver& receive);
  // Asks the processor in mode for value; true when a glyph came back.
  bool Draw(std::u16string_view value, int pixelSize, uint8_t mode,
            const TkvOutlineReceiver& receive);

  std::unique_ptr<TkvFontProcessor> FProcessor;
  // Embedded programs: which glyph a character draws. Declared after the processor, whose
  // face it reads.
  std::unique_ptr<TkvGlyphLookup> FLookup;
  bool FSystem = false;
};
