#pragma once

#include <array>
#include <memory>
#include <string>

#include "fonts/PDFont.h"

class TkvBuiltInFont;

// A simple font (Type1, MMType1, Type1C, TrueType, Type3 and unrecognised kinds): one byte per
// character, a 256-entry encoding of glyph names and 256 advance widths. Fonts that are not
// embedded take their metrics from the 14 standard fonts, reached through an alias table
// (Arial -> Helvetica, ...); widths the font dictionary does not give come from those metrics.
class TkvPD8bitFont : public TkvPDFont {
 public:
  // Builds the font from fontDict; baseFont is its BaseFont name ("" when it has none).
  TkvPD8bitFont(TkvPDDocument* document, TkvPDDictionary* resources, TkvPDDictionary* fontDict,
                std::string resourceName, TkvFontFileType fontType, std::string baseFont);
  ~TkvPD8bitFont() override;

  bool DecodeChar(std::u16string_view text, int index, TkvDecodedChar& out) override;
  double GetCharWidth(uint16_t code) const override { return code < 256 ? FWidths[code] : 0; }

  const std::string& BaseFont() const { return FBaseFont; }
  const std::string& SystemFontName() const { return FSystemFontName; }
  const std::string& EncodingName() const { return FEncodingName; }
  // Glyph names by character code; an empty name means no glyph name.
  const std::array<std::string, 256>& Encoding() const { return FEncoding; }
  bool HasEncoding() const { return FHasEncoding; }
  bool HasDifferences() const { return FHasDifferences; }
  bool IsMacRoman() const { return FIsMacRoman; }
  // Advances per unit of font size, by character code.
  const std::array<double, 256>& Widths() const { return FWidths; }

  // Type 3 fonts: the glyph procedures by glyph name, and the resources they use (nullptr when
  // the font dictionary has none). The interpreter runs the procedures.
  TkvPDDictionary* CharProcs() const;
  TkvPDDictionary* Type3Resources() const;

 private:
  void ApplyAliasTable();
  void ReadBuiltInMetrics();
  void NameStyleFromFontName();
  void ChooseBaseEncoding();
  void ApplyDifferences();
  void ReadWidths();
  void WidthsFromBuiltIn(const TkvBuiltInFont& builtIn);
  std::unique_ptr<TkvBuiltInFont> BuiltInFromFlags() const;
  bool HasFontFile() const { return FFontFileRef >= 0; }
  uint16_t Type1CharValue(uint8_t code, TkvDecodedChar& out) const;

  std::string FBaseFont;
  std::string FSystemFontName;
  std::string FLookupName;  // the standard name the alias table gives, else the base font
  std::string FEncodingName;
  std::array<std::string, 256> FEncoding;
  bool FHasEncoding = false;
  bool FHasDifferences = false;
  bool FIsMacRoman = false;
  std::array<double, 256> FWidths{};
  std::unique_ptr<TkvBuiltInFont> FBuiltIn;  // only while the font is being built
};
