#include "fonts/GlyphLookup.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

#include "fonts/GlyphList.h"
#include "fonts/PD8bitFont.h"
#include "fonts/PDEncoding.h"

namespace {

// FT_Get_CMap_Format's answer for a table of Unicode variation sequences.
constexpr FT_Long kVariationSequencesFormat = 14;
// Symbolic TrueType programs keep one-byte codes in one of these 256-code ranges of their
// (3,0) map.
constexpr uint32_t kSymbolRanges[] = {0xF000, 0xF100, 0xF200};
constexpr uint32_t kMaxUnicode = 0x10FFFF;

bool IsType1Family(TkvFontFileType type) {
  return type == TkvFontFileType::ftType1 || type == TkvFontFileType::ftType1C ||
         type == TkvFontFileType::ftType1COT;
}

// The hexadecimal value of digits, which must be count digits long; 0 when they are not.
uint32_t HexValue(std::string_view digits, size_t minCount, size_t maxCount) {
  if (digits.size() < minCount || digits.size() > maxCount) return 0;
  uint32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return value <= kMaxUnicode ? value : 0;
}

// The Unicode value a glyph name stands for: the Adobe Glyph List, then the "uniXXXX" and
// "uXXXX" to "uXXXXXX" forms; a name with a suffix (".sc", ".alt") by its part before the
// period. 0 when the name says nothing.
uint32_t UnicodeOfName(std::string_view name) {
  if (size_t dot = name.find('.'); dot != std::string_view::npos && dot > 0) {
    name = name.substr(0, dot);
  }
  if (uint16_t listed = GlyphNameToUnicode(name, false)) return listed;
  if (name.starts_with("uni")) return HexValue(name.substr(3), 4, 4);
  if (name.starts_with("u")) return HexValue(name.substr(1), 4, 6);
  return 0;
}

// Mac OS Roman codes by glyph name: what a (1,0) map is indexed by. The PDF MacRomanEncoding
// leaves out the mathematical and Apple glyphs the Mac character set has.
const std::unordered_map<std::string_view, uint8_t>& MacRomanCodes() {
  static const std::unordered_map<std::string_view, uint8_t> codes = [] {
    std::unordered_map<std::string_view, uint8_t> map;
    for (size_t code = 0; code < 256; ++code) {
      std::string_view name = PDEncoding::MacRomanEncoding[code];
      if (!name.empty()) map.emplace(name, static_cast<uint8_t>(code));
    }
    static constexpr std::pair<std::string_view, uint8_t> kMacOnly[] = {
        {"notequal", 0xAD},    {"infinity", 0xB0},  {"lessequal", 0xB2}, {"greaterequal", 0xB3},
        {"partialdiff", 0xB6}, {"summation", 0xB7}, {"product", 0xB8},   {"pi", 0xB9},
        {"integral", 0xBA},    {"Omega", 0xBD},     {"radical", 0xC3},   {"approxequal", 0xC5},
        {"Delta", 0xC6},       {"lozenge", 0xD7},   {"apple", 0xF0}};
    for (const auto& [name, code] : kMacOnly) map.emplace(name, code);
    return map;
  }();
  return codes;
}

bool IsBuiltInEncoding(FT_Encoding encoding) {
  return encoding == FT_ENCODING_ADOBE_CUSTOM || encoding == FT_ENCODING_ADOBE_STANDARD ||
         encoding == FT_ENCODING_ADOBE_EXPERT || encoding == FT_ENCODING_ADOBE_LATIN_1;
}

bool IsTrueTypeOutlines(FT_Face face) {
  const char* format = FT_Get_Font_Format(face);
  return format && std::strcmp(format, "TrueType") == 0;
}

}  // namespace

TkvGlyphLookup::TkvGlyphLookup(const TkvPDFont& font, FT_FaceRec_* face)
    : FFace(face), FFontType(font.FontType()), FSymbolic(font.IsSymbolic()) {
  FByCode.fill(-1);
  FindMaps();
  if (font.IsCIDFont()) {
    // FreeType addresses a bare CID-keyed program by CID, but one inside OpenType by glyph
    // index (and does not flag it as CID-keyed).
    FT_Bool cidKeyed = false;
    bool charset =
        FT_IS_SFNT(face) && FT_Get_CID_Is_Internally_CID_Keyed(face, &cidKeyed) == 0 && cidKeyed;
    FKind = charset ? TKind::kCIDCharset : TKind::kGlyphIndex;
    if (charset) BuildCIDTable();
    return;
  }
  FKind = IsTrueTypeOutlines(face) ? TKind::kTrueType : TKind::kNamed;
  if (const auto* simple = dynamic_cast<const TkvPD8bitFont*>(&font)) {
    FEncoding = simple->Encoding();
  }
}

void TkvGlyphLookup::FindMaps() {
  for (FT_Int i = 0; i < FFace->num_charmaps; ++i) {
    FT_CharMap map = FFace->charmaps[i];
    if (FT_Get_CMap_Format(map) == kVariationSequencesFormat) continue;
    if (map->encoding == FT_ENCODING_UNICODE) {
      // A Windows Unicode map is the one the names are meant for; others stand in.
      if (!FMaps.Unicode || map->platform_id == TT_PLATFORM_MICROSOFT) FMaps.Unicode = map;
    } else if (map->platform_id == TT_PLATFORM_MACINTOSH && map->encoding_id == TT_MAC_ID_ROMAN) {
      FMaps.Mac = map;
    } else if (map->encoding == FT_ENCODING_MS_SYMBOL) {
      FMaps.Symbol = map;
    } else if (IsBuiltInEncoding(map->encoding)) {
      FMaps.BuiltIn = map;
    }
  }
}

// The program's charset gives each glyph's CID; glyphs whose CID FreeType cannot tell, or
// that repeat one, leave the first glyph standing.
void TkvGlyphLookup::BuildCIDTable() {
  const FT_Long glyphs = FFace->num_glyphs;
  for (FT_Long gid = 1; gid < glyphs; ++gid) {
    FT_UInt cid = 0;
    if (FT_Get_CID_From_Glyph_Index(FFace, static_cast<FT_UInt>(gid), &cid) || cid == 0 ||
        cid > 0xFFFF) {
      continue;
    }
    if (cid >= FByCID.size()) FByCID.resize(cid + 1, 0);
    if (FByCID[cid] == 0) FByCID[cid] = static_cast<uint32_t>(gid);
  }
}

uint32_t TkvGlyphLookup::GlyphIndex(uint16_t charValue, std::string_view glyphName) {
  switch (FKind) {
    case TKind::kGlyphIndex:
      return Checked(charValue);
    case TKind::kCIDCharset:
      return charValue < FByCID.size() ? FByCID[charValue] : 0;
    default:
      break;
  }
  // A Type 1 font hands over the glyph name where it has one, else the code; other simple
  // fonts hand over the code.
  if (IsType1Family(FFontType) && !glyphName.empty()) {
    auto named = std::find(FEncoding.begin(), FEncoding.end(), glyphName);
    if (named != FEncoding.end()) return SimpleGlyph(static_cast<int>(named - FEncoding.begin()));
    return ByName(std::string(glyphName));
  }
  return charValue < 256 ? SimpleGlyph(charValue) : 0;
}

uint32_t TkvGlyphLookup::SimpleGlyph(int code) {
  int64_t& known = FByCode[static_cast<size_t>(code)];
  if (known < 0) {
    const auto byte = static_cast<uint8_t>(code);
    const std::string& name = FEncoding[static_cast<size_t>(code)];
    known = FKind == TKind::kTrueType ? TrueTypeGlyph(byte, name) : NamedGlyph(byte, name);
  }
  return static_cast<uint32_t>(known);
}

// The encoding's glyph name decides for ordinary fonts; a symbolic font's codes address its
// map directly, its names serving only when the codes find nothing.
uint32_t TkvGlyphLookup::TrueTypeGlyph(uint8_t code, const std::string& name) {
  if (FSymbolic) {
    if (uint32_t index = ByCode(code)) return index;
    return ByName(name);
  }
  if (uint32_t index = ByName(name)) return index;
  return ByCode(code);
}

// A code means what the program's own encoding puts there; the Unicode map FreeType makes
// from the glyph names of such a program says nothing about codes. Only a program without an
// encoding of its own (CFF inside OpenType) is asked through its maps.
uint32_t TkvGlyphLookup::NamedGlyph(uint8_t code, const std::string& name) {
  if (uint32_t index = ByName(name)) return index;
  if (FMaps.BuiltIn) return InMap(FMaps.BuiltIn, code);
  return ByCode(code);
}

uint32_t TkvGlyphLookup::ByName(const std::string& name) {
  if (name.empty() || name == ".notdef") return 0;
  if (FKind == TKind::kNamed && FT_HAS_GLYPH_NAMES(FFace)) {
    if (uint32_t index = Checked(FT_Get_Name_Index(FFace, name.c_str()))) return index;
  }
  if (uint32_t unicode = UnicodeOfName(name)) {
    if (uint32_t index = InMap(FMaps.Unicode, unicode)) return index;
  }
  if (FMaps.Mac) {
    const auto& codes = MacRomanCodes();
    if (auto mac = codes.find(name); mac != codes.end()) {
      if (uint32_t index = InMap(FMaps.Mac, mac->second)) return index;
    }
  }
  if (FKind == TKind::kTrueType && FT_HAS_GLYPH_NAMES(FFace)) {
    return Checked(FT_Get_Name_Index(FFace, name.c_str()));
  }
  return 0;
}

uint32_t TkvGlyphLookup::ByCode(uint8_t code) {
  if (FMaps.Symbol) {
    if (uint32_t index = InMap(FMaps.Symbol, code)) return index;
    for (uint32_t base : kSymbolRanges) {
      if (uint32_t index = InMap(FMaps.Symbol, base + code)) return index;
    }
  }
  if (uint32_t index = InMap(FMaps.Mac, code)) return index;
  if (uint32_t index = InMap(FMaps.Unicode, code)) return index;
  if (uint32_t index = InMap(FMaps.Unicode, kSymbolRanges[0] + code)) return index;
  for (FT_Int i = 0; i < FFace->num_charmaps; ++i) {
    FT_CharMap map = FFace->charmaps[i];
    if (map == FMaps.Symbol || map == FMaps.Mac || map == FMaps.Unicode) continue;
    if (FT_Get_CMap_Format(map) == kVariationSequencesFormat) continue;
    if (uint32_t index = InMap(map, code)) return index;
  }
  // A program without maps or names has no glyph for any code: reading codes as glyph
  // indexes would guess, and the common readers draw nothing there either.
  return 0;
}

uint32_t TkvGlyphLookup::InMap(FT_CharMapRec_* map, uint32_t code) {
  if (!map || FT_Set_Charmap(FFace, map) != 0) return 0;
  return Checked(FT_Get_Char_Index(FFace, code));
}

// Indexes beyond the program's glyphs count as none.
uint32_t TkvGlyphLookup::Checked(uint32_t index) const {
  return index < static_cast<uint64_t>(std::max<FT_Long>(FFace->num_glyphs, 0)) ? index : 0;
}
