#include "devices/GlyphSource.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <span>

#include "fonts/PDFont.h"
#include "objects/PDDictionary.h"
#include "platform/SystemFonts.h"

namespace {

// Glyph caches beyond this many entries start over.
constexpr size_t kMaxGlyphs = 8192;

bool ContainsNoCase(std::string text, std::string part) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(std::move(text)).find(lower(std::move(part))) != std::string::npos;
}

// The installed family that stands in for a font the document names: the standard 14 by
// their metric-compatible URW faces, well-known system names by their spaced forms, any
// other name as fontconfig matches it.
struct TSubstitute {
  std::string Family;
  bool Bold = false;
  bool Italic = false;
};

TSubstitute SubstituteFor(TkvPDFont& font) {
  std::string name = font.Dict() ? font.Dict()->LookupName("BaseFont") : std::string();
  if (name.size() > 7 && name[6] == '+') name = name.substr(7);  // subset tag
  if (name.empty()) name = font.FontName();
  TSubstitute s;
  s.Bold = font.IsBold() || ContainsNoCase(name, "bold") || ContainsNoCase(name, "black") ||
           ContainsNoCase(name, "heavy");
  s.Italic = font.IsItalic() || ContainsNoCase(name, "italic") || ContainsNoCase(name, "oblique");
  struct TRule {
    const char* Part;
    const char* Family;
  };
  static constexpr std::array<TRule, 14> kRules = {{
      {"Symbol", "Standard Symbols PS"},
      {"Dingbats", "D050000L"},
      {"Courier", "Nimbus Mono PS"},
      {"Helvetica", "Nimbus Sans"},
      {"Arial", "Nimbus Sans"},
      {"Times", "Nimbus Roman"},
      {"Georgia", "Nimbus Roman"},
      {"Garamond", "C059"},
      {"Bookman", "URW Bookman"},
      {"Palatino", "P052"},
      {"Verdana", "DejaVu Sans"},
      {"Tahoma", "DejaVu Sans"},
      {"Calibri", "Carlito"},
      {"Cambria", "Caladea"},
  }};
  for (const TRule& rule : kRules) {
    if (ContainsNoCase(name, rule.Part)) {
      s.Family = rule.Family;
      return s;
    }
  }
  // Unknown names: the face chosen by the font's flags.
  if (font.IsFixedPitch()) {
    s.Family = "Nimbus Mono PS";
  } else if (font.IsSerif()) {
    s.Family = "Nimbus Roman";
  } else {
    s.Family = "Nimbus Sans";
  }
  return s;
}

}  // namespace

// A program FreeType cannot open counts as none: an installed face stands in for a simple
// font, whose codes mean characters; a composite font's values are CIDs that mean nothing to
// an installed face, so its text is left out.
TkvGlyphSource::TkvGlyphSource(TkvPDFont& font) {
  if (font.GetFontProgram()) {
    OpenEmbedded(font);
    if (!FProcessor && font.IsCIDFont()) return;
  }
  if (!FProcessor) OpenSystem(font);
}

void TkvGlyphSource::OpenEmbedded(TkvPDFont& font) {
  int error = 0;
  FProcessor = TkvFontProcessor::CreateFromProgram(*font.GetFontProgram(), error, 50);
  FT_FaceRec_* face = error ? nullptr : FProcessor->Face();
  if (!face) {
    FProcessor.reset();
    return;
  }
  FLookup = std::make_unique<TkvGlyphLookup>(font, face);
}

void TkvGlyphSource::OpenSystem(TkvPDFont& font) {
  TSubstitute substitute = SubstituteFor(font);
  std::string path =
      TkvSystemFonts::FindFontFile(substitute.Family, substitute.Bold, substitute.Italic);
  if (path.empty()) return;
  int error = 0;
  FProcessor = TkvFontProcessor::CreateFromFile(path, error, 50);
  if (error) FProcessor.reset();
  FSystem = true;
}

bool TkvGlyphSource::Draw(std::u16string_view value, int pixelSize, uint8_t mode, TGlyph& glyph) {
  double penX = 0, penY = 0;
  int result = FProcessor->DrawGlyph(
      value, pixelSize, mode,
      [&](const TkvPointsList& points, bool evenOdd, bool, double, double) {
        QPainterPath path;
        path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        std::span<const double> v = points.Values();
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
        glyph.Path = std::move(path);
      },
      false, penY, penX);
  glyph.Found = result == 0;
  return glyph.Found;
}

const TkvGlyphSource::TGlyph& TkvGlyphSource::Glyph(uint16_t code, const std::string& glyphName,
                                                    int pixelSize) {
  TKey key{code, glyphName, pixelSize};
  auto it = FGlyphs.find(key);
  if (it != FGlyphs.end()) return it->second;
  if (FGlyphs.size() >= kMaxGlyphs) FGlyphs.clear();
  TGlyph& glyph = FGlyphs[key];
  static std::atomic<uint64_t> nextId{1};
  glyph.Id = nextId++;
  if (!FProcessor) return glyph;
  if (FLookup) {
    DrawEmbedded(code, glyphName, pixelSize, glyph);
  } else {
    DrawSystem(code, glyphName, pixelSize, glyph);
  }
  return glyph;
}

void TkvGlyphSource::DrawEmbedded(uint16_t code, const std::string& glyphName, int pixelSize,
                                  TGlyph& glyph) {
  uint32_t index = FLookup->GlyphIndex(code, glyphName);
  // Glyph 0 is the program's "missing glyph" shape: a character without a glyph draws
  // nothing. Indexes fit 16 bits: FreeType counts glyphs in 16 bits.
  if (index == 0 || index > 0xFFFF) return;
  Draw(std::u16string(1, static_cast<char16_t>(index)), pixelSize,
       TkvFontProcessor::kModeGlyphIndex, glyph);
}

// Installed faces are found by glyph name first, then by the character value as Unicode.
void TkvGlyphSource::DrawSystem(uint16_t code, const std::string& glyphName, int pixelSize,
                                TGlyph& glyph) {
  std::u16string codeText(1, static_cast<char16_t>(code));
  if (!glyphName.empty()) {
    std::u16string name(glyphName.begin(), glyphName.end());
    if (Draw(name, pixelSize, TkvFontProcessor::kModeGlyphName, glyph)) return;
  }
  Draw(codeText, pixelSize, TkvFontProcessor::kModeCharCode, glyph);
}
