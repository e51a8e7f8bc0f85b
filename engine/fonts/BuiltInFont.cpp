#include "fonts/BuiltInFont.h"

#include <algorithm>

#include "fonts/FontTables.h"

std::unique_ptr<TkvBuiltInFont> TkvBuiltInFont::CreateBuiltInFont(std::string_view name) {
  for (const auto& metrics : FontTables::BuiltInFonts) {
    if (metrics.Name == name) return std::unique_ptr<TkvBuiltInFont>(new TkvBuiltInFont(metrics));
  }
  return nullptr;
}

TkvBuiltInFont::TkvBuiltInFont(const FontTables::TBuiltInFontMetrics& metrics)
    : FName(metrics.Name),
      FAscent(metrics.Ascent),
      FDescent(metrics.Descent),
      FFontBBox{static_cast<double>(metrics.BBox[0]), static_cast<double>(metrics.BBox[1]),
                static_cast<double>(metrics.BBox[2]), static_cast<double>(metrics.BBox[3])},
      FGlyphCount(static_cast<int>(metrics.GlyphNames.size())),
      FGlyphNames(metrics.GlyphNames),
      FGlyphWidths(metrics.GlyphWidths),
      FEncodingName(metrics.EncodingName),
      FEncoding(metrics.Encoding) {}

double TkvBuiltInFont::GetGlyphWidth(std::string_view glyphName) const {
  if (glyphName.empty()) return -1;
  // The names are sorted in byte order, the order std::string_view compares in.
  auto found = std::lower_bound(FGlyphNames.begin(), FGlyphNames.end(), glyphName);
  if (found == FGlyphNames.end() || *found != glyphName) return -1;
  return FGlyphWidths[found - FGlyphNames.begin()];
}
