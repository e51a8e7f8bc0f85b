#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "devices/GlyphOutlineSource.h"

class TkvPDFont;

// Calls visit with every point of an outline, control points included.
void ForEachOutlinePoint(const TkvPointsList& points,
                         const std::function<void(double x, double y)>& visit);

// The glyph boxes of one document's fonts, for the text search device: each font's outline
// source, kept while the document is open, and the control box of each glyph measured once.
// Glyphs are measured at TkvGlyphOutlineSource::kMinPixelSize pixels per em whatever the font
// size, so that one measurement serves every size (the raster device takes outlines at larger
// sizes for text above 50 points; hinting moves their boxes by less than a pixel in 50).
class TkvGlyphBoxes {
 public:
  // A control box in glyph pixels at kMinPixelSize (y down, origin on the baseline).
  struct TBox {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    bool Empty = true;  // the glyph has no outline (a space), or the font no such glyph
  };

  TkvGlyphBoxes();
  ~TkvGlyphBoxes();
  TkvGlyphBoxes(const TkvGlyphBoxes&) = delete;
  TkvGlyphBoxes& operator=(const TkvGlyphBoxes&) = delete;

  // The box of a character's glyph; nullopt when no face was found for the font, so that no
  // glyph of it can be measured.
  std::optional<TBox> Box(TkvPDFont& font, uint16_t code, const std::string& glyphName);
  // Hands the glyph's outline (at kMinPixelSize) to receive, for transforms that turn it;
  // false when there is none.
  bool Outline(TkvPDFont& font, uint16_t code, const std::string& glyphName,
               const TkvOutlineReceiver& receive);
  void Clear();

 private:
  struct TFont;

  TFont& FontOf(TkvPDFont& font);

  std::map<TkvFontCacheKey, std::unique_ptr<TFont>> FFonts;
};
