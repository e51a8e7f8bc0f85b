#include "devices/GlyphOutlineSource.h"

#include <array>
#include <cctype>

#include "fonts/PDFont.h"
#include "objects/PDDictionary.h"
#include "platform/SystemFonts.h"

namespace {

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

TkvFontCacheKey FontCacheKey(const TkvPDFont& font) {
  const TkvPDDictionary* dict = font.Dict();
  int32_t number = dict ? dict->ObjNum() : -1;
  return number >= 0 ? TkvFontCacheKey(number, nullptr) : TkvFontCacheKey(-1, dict);
}

// A program FreeType cannot open counts as none: an installed face stands in for a simple
// font, whose codes mean characters; a composite font's values are CIDs that mean nothing to
// an installed face, so its text is left out.
TkvGlyphOutlineSource::TkvGlyphOutlineSource(TkvPDFont& font) {
  if (font.GetFontProgram()) {
    OpenEmbedded(font);
    if (!FProcessor && font.IsCIDFont()) return;
  }
  if (!FProcessor) OpenSystem(font);
}

void TkvGlyphOutlineSource::StopKeepingOutlines() {
  if (FProcessor) FProcessor->SetCacheSize(0);
}

void TkvGlyphOutlineSource::OpenEmbedded(TkvPDFont& font) {
  int error = 0;
  FProcessor = TkvFontProcessor::CreateFromProgram(*font.GetFontProgram(), error, kMinPixelSize);
  FT_FaceRec_* face = error ? nullptr : FProcessor->Face();
  if (!face) {
    FProcessor.reset();
    return;
  }
  FLookup = std::make_unique<TkvGlyphLookup>(font, face);
}

void TkvGlyphOutlineSource::OpenSystem(TkvPDFont& font) {
  TSubstitute substitute = SubstituteFor(font);
  std::string path =
      TkvSystemFonts::FindFontFile(substitute.Family, substitute.Bold, substitute.Italic);
  if (path.empty()) return;
  int error = 0;
  FProcessor = TkvFontProcessor::CreateFromFile(path, error, kMinPixelSize);
  if (error) FProcessor.reset();
  FSystem = true;
}

bool TkvGlyphOutlineSource::Draw(std::u16string_view value, int pixelSize, uint8_t mode,
                                 const TkvOutlineReceiver& receive) {
  double penX = 0, penY = 0;
  int result = FProcessor->DrawGlyph(
      value, pixelSize, mode,
      [&receive](const TkvPointsList& points, bool evenOdd, bool, double, double) {
        receive(points, evenOdd);
      },
      false, penY, penX);
  return result == 0;
}

bool TkvGlyphOutlineSource::Outline(uint16_t code, const std::string& glyphName, int pixelSize,
                                    const TkvOutlineReceiver& receive) {
  if (!FProcessor) return false;
  return FLookup ? OutlineEmbedded(code, glyphName, pixelSize, receive)
                 : OutlineSystem(code, glyphName, pixelSize, receive);
}

bool TkvGlyphOutlineSource::OutlineEmbedded(uint16_t code, const std::string& glyphName,
                                            int pixelSize, const TkvOutlineReceiver& receive) {
  uint32_t index = FLookup->GlyphIndex(code, glyphName);
  // Glyph 0 is the program's "missing glyph" shape: a character without a glyph draws
  // nothing. Indexes fit 16 bits: FreeType counts glyphs in 16 bits.
  if (index == 0 || index > 0xFFFF) return false;
  return Draw(std::u16string(1, static_cast<char16_t>(index)), pixelSize,
              TkvFontProcessor::kModeGlyphIndex, receive);
}

// Installed faces are found by glyph name first, then by the character value as Unicode.
bool TkvGlyphOutlineSource::OutlineSystem(uint16_t code, const std::string& glyphName,
                                          int pixelSize, const TkvOutlineReceiver& receive) {
  if (!glyphName.empty()) {
    std::u16string name(glyphName.begin(), glyphName.end());
    if (Draw(name, pixelSize, TkvFontProcessor::kModeGlyphName, receive)) return true;
  }
  return Draw(std::u16string(1, static_cast<char16_t>(code)), pixelSize,
              TkvFontProcessor::kModeCharCode, receive);
}
