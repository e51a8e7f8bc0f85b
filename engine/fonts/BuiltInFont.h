#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "base/Object.h"
#include "fonts/FontBBox.h"
#include "fonts/PDEncoding.h"

namespace FontTables {
struct TBuiltInFontMetrics;
}

// One of the 14 standard fonts, with the published Adobe core-font metrics compiled in:
// ascent, descent and bounding box, glyph widths by glyph name and the built-in encoding.
// All values are in glyph units (thousandths of the font size). Created on demand and freed
// by its user; the tables behind it are process-wide and read-only.
class TkvBuiltInFont : public TkvObject {
 public:
  // The font of a standard name ("Helvetica-Bold", "Symbol", ...), compared case-sensitively;
  // nullptr for any other name.
  static std::unique_ptr<TkvBuiltInFont> CreateBuiltInFont(std::string_view name);

  std::string_view Name() const { return FName; }
  double Ascent() const { return FAscent; }
  double Descent() const { return FDescent; }
  const TkvFontBBox& FontBBox() const { return FFontBBox; }
  int GlyphCount() const { return FGlyphCount; }
  // Glyph names sorted in byte order, and the width of each.
  std::span<const std::string_view> GlyphNames() const { return FGlyphNames; }
  std::span<const int16_t> GlyphWidths() const { return FGlyphWidths; }
  // "StandardEncoding" for the Latin-text fonts, "CustomEncoding" for Symbol and ZapfDingbats.
  std::string_view EncodingName() const { return FEncodingName; }
  const TkvEncodingTable& Encoding() const { return *FEncoding; }

  // The advance width of a glyph; -1 when the name is empty or the font has no such glyph.
  double GetGlyphWidth(std::string_view glyphName) const;

 private:
  explicit TkvBuiltInFont(const FontTables::TBuiltInFontMetrics& metrics);

  std::string_view FName;
  double FAscent;
  double FDescent;
  TkvFontBBox FFontBBox;
  int FGlyphCount;
  std::span<const std::string_view> FGlyphNames;
  std::span<const int16_t> FGlyphWidths;
  std::string_view FEncodingName;
  const TkvEncodingTable* FEncoding;
};
