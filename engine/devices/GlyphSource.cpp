#include "devices/GlyphSource.h"

#include <atomic>
#include <span>

namespace {

// Glyph caches beyond this many entries start over.
constexpr size_t kMaxGlyphs = 8192;

// How many elements the path of an outline's segments holds at most: one a move or line,
// three a curve, and one a subpath to close it.
int ElementCount(std::span<const double> v) {
  int count = 0;
  for (size_t i = 0; i < v.size();) {
    int tag = static_cast<int>(v[i]);
    if (tag < 1 || tag > 4) break;
    count += tag == 1 ? 2 : (tag == 2 ? 1 : 3);
    i += static_cast<size_t>(1 + TkvPointsList::PointCount(v[i]) * 2);
  }
  return count;
}

// An outline's segments as a painter path; each move starts a closed subpath. The path is
// kept for the font's life: room for its elements is taken once, where growing it would leave
// a quarter or more unused.
QPainterPath ToPath(const TkvPointsList& points, bool evenOdd) {
  QPainterPath path;
  path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  std::span<const double> v = points.Values();
  path.reserve(ElementCount(v));
  size_t i = 0;
  bool open = false;
  while (i < v.size()) {
    int tag = static_cast<int>(v[i]);
    if (tag == 1 && i + 2 < v.size()) {
      if (open) path.closeSubpath();
      path.moveTo(v[i + 1], v[i + 2]);
      open = true;
      i += 3;
    } else if (tag == 2 && i + 2 < v.size()) {
      path.lineTo(v[i + 1], v[i + 2]);
      i += 3;
    } else if (tag == 3 && i + 4 < v.size()) {
      path.quadTo(v[i + 1], v[i + 2], v[i + 3], v[i + 4]);
      i += 5;
    } else if (tag == 4 && i + 6 < v.size()) {
      path.cubicTo(v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5], v[i + 6]);
      i += 7;
    } else {
      break;
    }
  }
  if (open) path.closeSubpath();
  return path;
}

}  // namespace

TkvGlyphSource::TkvGlyphSource(TkvPDFont& font) : FOutlines(font) {
  // The paths kept here are the memo; the outlines they were made from would be a second copy.
  FOutlines.StopKeepingOutlines();
}

const TkvGlyphSource::TGlyph& TkvGlyphSource::Glyph(uint16_t code, const std::string& glyphName,
                                                    int pixelSize) {
  TkvGlyphRequest key{code, glyphName, pixelSize};
  auto it = FGlyphs.find(key);
  if (it != FGlyphs.end()) return it->second;
  if (FGlyphs.size() >= kMaxGlyphs) FGlyphs.clear();
  TGlyph& glyph = FGlyphs[key];
  static std::atomic<uint64_t> nextId{1};
  glyph.Id = nextId++;
  glyph.Found = FOutlines.Outline(code, glyphName, pixelSize,
                                  [&glyph](const TkvPointsList& points, bool evenOdd) {
                                    glyph.Path = ToPath(points, evenOdd);
                                  });
  if (glyph.Found) glyph.Index = FOutlines.GlyphIndex();
  return glyph;
}

const std::shared_ptr<const TkvGlyphFont>& TkvGlyphSource::Font() {
  const TkvFontProcessor* processor = FOutlines.Processor();
  if (FFont || !processor) return FFont;
  static std::atomic<uint64_t> nextId{1};
  auto font = std::make_shared<TkvGlyphFont>();
  font->Id = nextId++;
  font->Program = processor->Program();
  font->File = processor->ProgramFile();
  FFont = std::move(font);
  return FFont;
}
