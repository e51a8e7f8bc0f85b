#pragma once

#include <cstdint>
#include <string_view>

// The kind of a font's program.
enum class TkvFontFileType : uint8_t {
  ftUnknown = 0,
  ftType1 = 1,
  ftType1C = 2,
  ftType1COT = 3,
  ftType3 = 4,
  ftTrueType = 5,
  ftTrueTypeOT = 6,
  ftCIDType0 = 7,
  ftCIDType0C = 8,
  ftCIDType0COT = 9,
  ftCIDType2 = 10,
  ftCIDType2OT = 11,
};

// The Subtype string of a kind ("Type1", "Type1C", "TrueType", "CIDFontType0C", ...); empty for
// ftUnknown, ftCIDType0COT and ftCIDType2OT, which have none.
std::string_view FontFileTypeName(TkvFontFileType type);
