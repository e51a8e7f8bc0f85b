#include "stamp/StampFont.h"

#include <array>

#include "base/CodePage.h"
#include "fonts/BuiltInFont.h"
#include "fonts/PDEncoding.h"
#include "stamp/StampExceptions.h"

namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// The four styles of a Latin-text family: regular, bold, italic, bold italic.
struct TkvFontFamily {
  std::array<std::string_view, 3> Faces;  // lower-case names a user may give
  std::array<std::string_view, 4> Fonts;
};

constexpr std::array<TkvFontFamily, 3> kFamilies = {{
    {{"arial", "helvetica", ""},
     {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
    {{"times new roman", "times", "times-roman"},
     {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}},
    {{"courier new", "courier", ""},
     {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}},
}};

// Widths of codes a font has no glyph for: what viewers commonly assume for a missing width.
constexpr double kMissingWidth = 500.0;

}  // namespace

TkvStampFont::TkvStampFont(std::shared_ptr<const TkvBuiltInFont> metrics, bool symbolic)
    : FMetrics(std::move(metrics)), FBaseFont(FMetrics->Name()), FSymbolic(symbolic) {}

TkvStampFont TkvStampFont::Resolve(std::string_view face, bool bold, bool italic) {
  std::string name = Lower(face);
  for (const TkvFontFamily& family : kFamilies) {
    for (std::string_view candidate : family.Faces) {
      if (candidate.empty() || candidate != name) continue;
      std::string_view font = family.Fonts[(bold ? 1 : 0) + (italic ? 2 : 0)];
      return TkvStampFont(TkvBuiltInFont::CreateBuiltInFont(font), false);
    }
  }
  if (name == "symbol") return TkvStampFont(TkvBuiltInFont::CreateBuiltInFont("Symbol"), true);
  if (name == "zapfdingbats") {
    return TkvStampFont(TkvBuiltInFont::CreateBuiltInFont("ZapfDingbats"), true);
  }
  // A standard font named exactly ("Helvetica-Bold").
  if (std::unique_ptr<TkvBuiltInFont> font = TkvBuiltInFont::CreateBuiltInFont(face)) {
    bool symbolic = font->EncodingName() == "CustomEncoding";
    return TkvStampFont(std::move(font), symbolic);
  }
  throw ExStampError::UnknownFont(std::string(face));
}

std::string TkvStampFont::Encode(std::u16string_view text) const {
  if (!FSymbolic) return CodePage::WideToSystem(text);
  std::string codes;
  codes.reserve(text.size());
  for (char16_t c : text) codes += static_cast<char>(c & 0xFF);
  return codes;
}

double TkvStampFont::Width(std::string_view codes) const {
  const TkvEncodingTable& encoding = FSymbolic ? FMetrics->Encoding() : PDEncoding::WinAnsiEncoding;
  double width = 0.0;
  for (char code : codes) {
    double glyph = FMetrics->GetGlyphWidth(encoding[static_cast<unsigned char>(code)]);
    width += glyph < 0 ? kMissingWidth : glyph;
  }
  return width / 1000.0;
}

// The symbolic fonts publish no ascender or descender: their bounding box stands in.
double TkvStampFont::Ascent() const {
  double ascent = FMetrics->Ascent() > 0 ? FMetrics->Ascent() : FMetrics->FontBBox().Top;
  return ascent / 1000.0;
}

double TkvStampFont::Descent() const {
  double descent = FMetrics->Descent() < 0 ? FMetrics->Descent() : FMetrics->FontBBox().Bottom;
  return descent / 1000.0;
}
