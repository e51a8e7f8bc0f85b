#include "devices/CharUnicode.h"

#include <charconv>

#include "devices/ProgramText.h"
#include "devices/ToUnicodeMap.h"
#include "fonts/GlyphList.h"
#include "fonts/PD8bitFont.h"
#include "fonts/PDCIDFont.h"
#include "fonts/PDCMap.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"

namespace {

// A ToUnicode CMap larger than this is not read.
constexpr size_t kMaxToUnicodeBytes = size_t{16} << 20;

bool IsSurrogate(uint32_t value) {
  return value >= 0xD800 && value <= 0xDFFF;
}

void AppendCodePoint(std::u16string& text, uint32_t value) {
  if (value < 0x10000) {
    text += static_cast<char16_t>(value);
  } else {
    value -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (value >> 10));
    text += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
  }
}

// The value of hexadecimal digits, nullopt for anything else.
std::optional<uint32_t> HexNumber(std::string_view digits) {
  uint32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// "uniXXXX" with one or more groups of four hexadecimal digits, or "uXXXX" to "uXXXXXX".
bool AppendUnicodeName(std::u16string& text, std::string_view name) {
  if (name.size() >= 7 && name.substr(0, 3) == "uni" && (name.size() - 3) % 4 == 0) {
    std::u16string units;
    for (size_t at = 3; at < name.size(); at += 4) {
      std::optional<uint32_t> value = HexNumber(name.substr(at, 4));
      if (!value || IsSurrogate(*value)) return false;
      units += static_cast<char16_t>(*value);
    }
    text += units;
    return true;
  }
  if (name.size() >= 5 && name.size() <= 7 && name[0] == 'u') {
    std::optional<uint32_t> value = HexNumber(name.substr(1));
    if (!value || IsSurrogate(*value) || *value > 0x10FFFF) return false;
    AppendCodePoint(text, *value);
    return true;
  }
  return false;
}

bool IsType1Family(TkvFontFileType type) {
  return type == TkvFontFileType::ftType1 || type == TkvFontFileType::ftType1C ||
         type == TkvFontFileType::ftType1COT;
}

// The letters of the Latin ligatures U+FB00 to U+FB06, else nullptr.
const char16_t* LigatureLetters(char16_t unit) {
  static constexpr const char16_t* kLetters[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st"};
  return unit >= 0xFB00 && unit <= 0xFB06 ? kLetters[unit - 0xFB00] : nullptr;
}

void ExpandLigatures(std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (const char16_t* letters = LigatureLetters(text[i])) {
      std::u16string_view expanded(letters);
      text.replace(i, 1, expanded);
      i += expanded.size() - 1;
    }
  }
}

// The code a character's code units make: the bytes of a code read big-endian, or the unit
// itself when it is wider than a byte.
int64_t CodeOfUnits(std::u16string_view units) {
  if (units.size() == 1) return units[0];
  int64_t code = 0;
  for (char16_t unit : units) code = code * 256 + (unit & 0xFF);
  return code;
}

}  // namespace

TkvCharUnicode::TkvCharUnicode(TkvPDFont& font)
    : FFont(font),
      FSimple(dynamic_cast<TkvPD8bitFont*>(&font)),
      FComposite(dynamic_cast<TkvPDCIDFont*>(&font)) {
  if (FSimple) {
    FZapfDingbats = FSimple->BaseFont().find("ZapfDingbats") != std::string::npos;
    FUsesProgramEncoding =
        !FSimple->HasEncoding() && IsType1Family(font.FontType()) && font.FontFileRef() >= 0;
  }
  TkvPDBaseObject* map = font.Dict() ? font.Dict()->Lookup("ToUnicode") : nullptr;
  if (map && map->IsStream()) {
    try {
      FToUnicode = std::make_unique<TkvToUnicodeMap>(
          static_cast<TkvPDStream*>(map)->ReadAll(kMaxToUnicodeBytes));
    } catch (const std::exception&) {
      // Data that cannot be decoded gives no map.
    }
  }
}

TkvCharUnicode::~TkvCharUnicode() = default;

std::u16string_view TkvCharUnicode::Text(std::u16string_view codes, int index, uint16_t charValue,
                                         std::string_view glyphName, int& units) {
  units = 1;
  if (index < 1 || static_cast<size_t>(index) > codes.size()) {
    FText.assign(charValue ? 1 : 0, static_cast<char16_t>(charValue));
    return FText;
  }
  if (FComposite && FComposite->CMap()) return CompositeText(codes, index, charValue, units);
  return SimpleText(static_cast<uint8_t>(codes[static_cast<size_t>(index) - 1] & 0xFF), charValue,
                    glyphName);
}

std::u16string_view TkvCharUnicode::SimpleText(uint8_t code, uint16_t charValue,
                                               std::string_view glyphName) {
  std::optional<std::u16string>& text = FByCode[code];
  if (text) return *text;
  if (FToUnicode) text = FToUnicode->Lookup(code);
  if (!text) glyphName = GlyphName(code, glyphName);
  // A glyph name that means nothing known leaves the character without text: its code is no
  // better a guess.
  if (!text && !glyphName.empty()) text = GlyphNameText(glyphName, FZapfDingbats);
  if (!text) {
    // The decoded value is the code itself or its Unicode value; control codes mean nothing.
    bool readable =
        charValue >= 0x20 && !(charValue >= 0x7F && charValue < 0xA0) && !IsSurrogate(charValue);
    text = std::u16string(readable ? 1 : 0, static_cast<char16_t>(charValue));
  }
  ExpandLigatures(*text);
  return *text;
}

std::string_view TkvCharUnicode::GlyphName(uint8_t code, std::string_view given) {
  if (FUsesProgramEncoding) {
    const TkvProgramText& program = ProgramText(TkvProgramText::TkvPart::ptBuiltInNames);
    if (const std::string& own = program.BuiltInName(code); !own.empty()) return own;
  }
  if (given.empty() && FSimple) return FSimple->Encoding()[code];
  return given;
}

std::u16string_view TkvCharUnicode::CompositeText(std::u16string_view codes, int index,
                                                  uint16_t charValue, int& units) {
  const TkvPDCMap& cmap = *FComposite->CMap();
  int64_t cid = cmap.DecodeCID(codes, index, units);
  units = std::max(units, 1);
  size_t from = static_cast<size_t>(index) - 1;
  int64_t code = CodeOfUnits(codes.substr(from, static_cast<size_t>(units)));
  if (std::optional<std::u16string> mapped = FToUnicode ? FToUnicode->Lookup(code) : std::nullopt) {
    FText = std::move(*mapped);
    ExpandLigatures(FText);
    return FText;
  }
  int64_t unicode = -1;
  if (const TkvPDCMapParser* collection = cmap.UCS2Parser()) unicode = collection->Lookup(cid);
  if (unicode <= 0 && FFont.FontFileRef() < 0 && charValue != 0) unicode = charValue;
  if (unicode <= 0) unicode = ProgramCharacter(cid);
  // $FFFF is no character; producers put it where a blank goes.
  if (unicode == 0xFFFF) unicode = u' ';
  FText.clear();
  if (unicode > 0 && unicode <= 0x10FFFF && !IsSurrogate(static_cast<uint32_t>(unicode))) {
    AppendCodePoint(FText, static_cast<uint32_t>(unicode));
  }
  return FText;
}

char32_t TkvCharUnicode::ProgramCharacter(int64_t cid) {
  TkvFontFileType type = FFont.FontType();
  bool trueType = type == TkvFontFileType::ftCIDType2 || type == TkvFontFileType::ftCIDType2OT;
  if (!trueType || FFont.FontFileRef() < 0 || cid < 0) return 0;
  const std::vector<uint16_t>& cidToGid = FComposite->CIDToGID();
  int64_t glyph = cid;
  if (!cidToGid.empty()) glyph = cid < static_cast<int64_t>(cidToGid.size()) ? cidToGid[cid] : 0;
  if (glyph <= 0) return 0;
  return ProgramText(TkvProgramText::TkvPart::ptGlyphCharacters)
      .GlyphCharacter(static_cast<uint32_t>(glyph));
}

// A font is either simple or composite, so one part of the program's text is ever asked for.
const TkvProgramText& TkvCharUnicode::ProgramText(TkvProgramText::TkvPart part) {
  if (!FProgramText) {
    const std::vector<uint8_t>* program = FFont.GetFontProgram();
    FProgramText =
        std::make_unique<TkvProgramText>(program ? *program : std::vector<uint8_t>(), part);
  }
  return *FProgramText;
}

std::u16string TkvCharUnicode::GlyphNameText(std::string_view glyphName, bool zapfDingbats) {
  // A suffix after a full stop names a variant of the same character ("a.sc", "one.oldstyle").
  std::string_view base = glyphName.substr(0, glyphName.find('.'));
  std::u16string text;
  while (!base.empty()) {
    size_t end = base.find('_');
    std::string_view part = base.substr(0, end);
    if (uint16_t value = GlyphNameToUnicode(part, zapfDingbats)) {
      text += static_cast<char16_t>(value);
    } else if (!AppendUnicodeName(text, part)) {
      return {};
    }
    base = end == std::string_view::npos ? std::string_view() : base.substr(end + 1);
  }
  return text;
}
