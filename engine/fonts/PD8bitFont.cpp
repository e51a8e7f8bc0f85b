#include "fonts/PD8bitFont.h"

#include <algorithm>

#include "fonts/BuiltInFont.h"
#include "fonts/GlyphList.h"
#include "fonts/PDEncoding.h"
#include "fonts/PDStdFontMap.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDReal.h"

namespace {

constexpr TkvFontMatrix kIdentityMatrix = {1, 0, 0, 1, 0, 0};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Leading and trailing blanks and control characters removed.
std::string Trim(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

void EraseFirst(std::string& text, std::string_view part) {
  if (size_t at = text.find(part); at != std::string::npos) text.erase(at, part.size());
}

bool IsType1Family(TkvFontFileType type) {
  return type == TkvFontFileType::ftType1 || type == TkvFontFileType::ftType1C ||
         type == TkvFontFileType::ftType1COT;
}

}  // namespace

TkvPD8bitFont::TkvPD8bitFont(TkvPDDocument* document, TkvPDDictionary* resources,
                             TkvPDDictionary* fontDict, std::string resourceName,
                             TkvFontFileType fontType, std::string baseFont)
    : TkvPDFont(document, resources, fontDict, std::move(resourceName), fontType),
      FBaseFont(Trim(baseFont)),
      FSystemFontName("Arial Unicode MS") {
  FLookupName = FBaseFont;
  ApplyAliasTable();
  FBuiltIn = TkvBuiltInFont::CreateBuiltInFont(FLookupName);
  ReadBuiltInMetrics();
  ReadFontDescriptor(fontDict->Lookup("FontDescriptor"), baseFont);
  NameStyleFromFontName();
  // An embedded standard font keeps the published metrics over its descriptor's.
  if (FBuiltIn && HasFontFile()) ReadBuiltInMetrics();
  // A Type 3 font's glyph space is its own whatever name it carries.
  if (!FBuiltIn || FFontType == TkvFontFileType::ftType3)
    FFontMatrix = ReadFontMatrix(fontDict->Lookup("FontMatrix")).value_or(kIdentityMatrix);
  ChooseBaseEncoding();
  ApplyDifferences();
  ReadWidths();
  ReadToUnicode(fontDict);
  FBuiltIn.reset();
}

TkvPD8bitFont::~TkvPD8bitFont() = default;

// A known alias or standard name: the standard font gives the metrics, the alias (the first one
// listed for that standard font) becomes the name the system font is looked up by.
void TkvPD8bitFont::ApplyAliasTable() {
  const PDStdFontMap::TAliasRow* row = PDStdFontMap::FindAlias(FBaseFont);
  if (!row) return;
  FLookupName = row->StandardName;
  FBaseFont = row->Alias;
  FSystemFontName = row->Alias;
}

void TkvPD8bitFont::ReadBuiltInMetrics() {
  if (!FBuiltIn) {
    FAscent = 0.95;
    FDescent = -0.35;
    FFontBBox = TkvPDRect(0, 0, 0, 0);
    return;
  }
  FAscent = FBuiltIn->Ascent() * 0.001;
  FDescent = FBuiltIn->Descent() * 0.001;
  const TkvFontBBox& box = FBuiltIn->FontBBox();
  FFontBBox = TkvPDRect(box.Left * 0.001, box.Bottom * 0.001, box.Right * 0.001, box.Top * 0.001);
}

// A font drawn from a system font: its style comes from its name, and a standard font's name
// becomes the name of the system font standing in for it.
void TkvPD8bitFont::NameStyleFromFontName() {
  bool trueTypeOrNotEmbedded = FFontType == TkvFontFileType::ftTrueType || FEmbedding == 0;
  if (FFontName.empty() || HasFontFile() || !trueTypeOrNotEmbedded) return;
  std::string name = FFontName;
  std::erase_if(name, [](char c) { return c == ',' || c == '+' || c == '-'; });
  EraseFirst(name, "PS");
  EraseFirst(name, "MT");
  FBoldByName = Contains(name, "Bold");
  FItalicByName = Contains(name, "Italic");
  if (std::string_view system = PDStdFontMap::SystemNameOf(name); !system.empty()) {
    FFontName = system;
  }
}

void TkvPD8bitFont::ChooseBaseEncoding() {
  const TkvEncodingTable* base = nullptr;
  std::string name;
  if (Contains(FBaseFont, "ZapfDingbats")) {
    base = &PDEncoding::ZapfDingbatsEncoding;
    name = "WinAnsiEncoding";
  } else {
    TkvPDBaseObject* encoding = FDict->Lookup("Encoding");
    std::string encodingName;
    if (encoding && encoding->IsDictionary()) {
      encodingName = static_cast<TkvPDDictionary*>(encoding)->LookupName("BaseEncoding");
    } else if (encoding && encoding->IsName()) {
      encodingName = static_cast<TkvPDName*>(encoding)->Value();
    }
    if (encodingName == "MacRomanEncoding" || encodingName == "MacExpertEncoding" ||
        encodingName == "WinAnsiEncoding") {
      base = PDEncoding::EncodingByName(encodingName);
      name = encodingName;
      FIsMacRoman = encodingName == "MacRomanEncoding";
    }
  }
  FHasEncoding = base != nullptr;
  if (!base && FBuiltIn && !HasFontFile()) {
    base = &FBuiltIn->Encoding();
    name = FBuiltIn->EncodingName();
    FHasEncoding = true;
  } else if (!base && FFontType == TkvFontFileType::ftTrueType) {
    base = &PDEncoding::WinAnsiEncoding;
    name = "WinAnsiEncoding";
  } else if (!base && !IsSymbolic()) {
    base = &PDEncoding::StandardEncoding;
    name = "StandardEncoding";
  }
  FEncodingName = name;
  for (size_t code = 0; code < 256; ++code) {
    FEncoding[code] = base ? std::string((*base)[code]) : std::string();
  }
}

// A running code starts at 0; an integer sets it, a name is stored at it (when it is a byte)
// and moves it on by one.
void TkvPD8bitFont::ApplyDifferences() {
  TkvPDBaseObject* encoding = FDict->Lookup("Encoding");
  if (!encoding || !encoding->IsDictionary()) return;
  TkvPDBaseObject* differences = static_cast<TkvPDDictionary*>(encoding)->Lookup("Differences");
  if (!differences || !differences->IsArray()) return;
  FHasEncoding = true;
  FHasDifferences = true;
  FEncodingName = "CustomEncoding";
  auto* array = static_cast<TkvPDArray*>(differences);
  int64_t code = 0;
  for (int i = 0; i < array->Count(); ++i) {
    TkvPDBaseObject* item = array->Get(i);
    if (item && item->IsInteger()) {
      code = static_cast<TkvPDInteger*>(item)->Value();
    } else if (item && item->IsName()) {
      if (code >= 0 && code <= 255)
        FEncoding[static_cast<size_t>(code)] = static_cast<TkvPDName*>(item)->Value();
      ++code;
    }
  }
}

void TkvPD8bitFont::ReadWidths() {
  FWidths.fill(FMissingWidth * 0.001);
  int first = FDict->LookupInt("FirstChar", 0);
  if (first < 0 || first > 255) first = 0;
  int last = FDict->LookupInt("LastChar", 0);
  if (last < 0 || last > 255) last = 255;
  double scale = FFontType == TkvFontFileType::ftType3 ? FFontMatrix[0] : 0.001;

  TkvPDBaseObject* widths = FDict->Lookup("Widths");
  if (widths && widths->IsArray()) {
    auto* array = static_cast<TkvPDArray*>(widths);
    FFlags |= 1;  // fixed pitch until two widths differ
    last = std::min(last, first + array->Count() - 1);
    for (int code = first; code <= last; ++code) {
      TkvPDBaseObject* item = array->Get(code - first);
      if (item && item->IsInteger()) {
        FWidths[code] = static_cast<TkvPDInteger*>(item)->Value() * scale;
      } else if (item && item->IsReal()) {
        FWidths[code] = static_cast<double>(static_cast<TkvPDReal*>(item)->Value()) * scale;
      }
      if (FWidths[code] != FWidths[first]) FFlags &= ~1u;
    }
  } else if (FBuiltIn) {
    WidthsFromBuiltIn(*FBuiltIn);
  } else {
    WidthsFromBuiltIn(*BuiltInFromFlags());
  }
}

void TkvPD8bitFont::WidthsFromBuiltIn(const TkvBuiltInFont& builtIn) {
  // A glyph the standard font lacks gives -1 glyph unit, as its lookup answers.
  for (size_t code = 0; code < 256; ++code) {
    FWidths[code] = builtIn.GetGlyphWidth(FEncoding[code]) * 0.001;
  }
}

// The standard font closest to the descriptor's flags: Courier when fixed pitch, else Times
// when serif, else Helvetica, in the weight and slant the flags and name give.
std::unique_ptr<TkvBuiltInFont> TkvPD8bitFont::BuiltInFromFlags() const {
  static constexpr const char* kCourier[] = {"Courier", "Courier-Bold", "Courier-Oblique",
                                             "Courier-BoldOblique"};
  static constexpr const char* kHelvetica[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                                               "Helvetica-BoldOblique"};
  static constexpr const char* kTimes[] = {"Times-Roman", "Times-Bold", "Times-Italic",
                                           "Times-BoldItalic"};
  const char* const* family = IsFixedPitch() ? kCourier : IsSerif() ? kTimes : kHelvetica;
  int style = (IsBold() ? 1 : 0) + (IsItalic() ? 2 : 0);
  return TkvBuiltInFont::CreateBuiltInFont(family[style]);
}

bool TkvPD8bitFont::DecodeChar(std::u16string_view text, int index, TkvDecodedChar& out) {
  out = TkvDecodedChar{};
  if (index < 1 || static_cast<size_t>(index) > text.size()) return false;
  uint8_t code = static_cast<uint8_t>(text[static_cast<size_t>(index) - 1] & 0xFF);
  if (IsType1Family(FFontType)) {
    out.CharValue = Type1CharValue(code, out);
  } else if (!FHasEncoding || IsSymbolic() || Contains(FBaseFont, "Symbol") || FEmbedding != 0) {
    out.CharValue = code;
  } else {
    out.CharValue = GlyphNameToUnicode(FEncoding[code], Contains(FBaseFont, "ZapfDingbats"));
  }
  // Type 3 glyph procedures are found by the encoding's glyph name.
  if (FFontType == TkvFontFileType::ftType3) out.GlyphName = FEncoding[code];
  out.AdvanceX = FWidths[code];
  return true;
}

// Type 1 fonts draw by glyph name where the encoding gives one. The character value is the
// glyph's Unicode value; for the Symbol font drawn from a system font it is the Symbol code
// that the system font's encoding expects.
uint16_t TkvPD8bitFont::Type1CharValue(uint8_t code, TkvDecodedChar& out) const {
  const std::string& glyph = FEncoding[code];
  bool symbolFont = Contains(FBaseFont, "Symbol");
  uint16_t value = 0;
  if (!IsSymbolic() || !glyph.empty()) {
    out.GlyphName = glyph;
  } else {
    value = code;
  }
  bool fromGlyphList = false;
  if (value == 0) {
    if (!symbolFont || FHasDifferences) {
      value = GlyphNameToUnicode(glyph, Contains(FBaseFont, "ZapfDingbats"));
      fromGlyphList = true;
    } else {
      value = code;
    }
  }
  if (symbolFont && !HasFontFile() && fromGlyphList) value = UnicodeToSymbolCode(value);
  return value;
}

TkvPDDictionary* TkvPD8bitFont::CharProcs() const {
  TkvPDBaseObject* procs = FDict->Lookup("CharProcs");
  return procs && procs->IsDictionary() ? static_cast<TkvPDDictionary*>(procs) : nullptr;
}

TkvPDDictionary* TkvPD8bitFont::Type3Resources() const {
  TkvPDBaseObject* resources = FDict->Lookup("Resources");
  return resources && resources->IsDictionary() ? static_cast<TkvPDDictionary*>(resources)
                                                : nullptr;
}
