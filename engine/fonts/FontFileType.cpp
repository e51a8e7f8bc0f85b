#include "fonts/FontFileType.h"

std::string_view FontFileTypeName(TkvFontFileType type) {
  switch (type) {
    case TkvFontFileType::ftType1:
      return "Type1";
    case TkvFontFileType::ftType1C:
      return "Type1C";
    case TkvFontFileType::ftType1COT:
      return "Type1COT";
    case TkvFontFileType::ftType3:
      return "Type3";
    case TkvFontFileType::ftTrueType:
      return "TrueType";
    case TkvFontFileType::ftTrueTypeOT:
      return "TrueTypeOT";
    case TkvFontFileType::ftCIDType0:
      return "CIDFontType0";
    case TkvFontFileType::ftCIDType0C:
      return "CIDFontType0C";
    case TkvFontFileType::ftCIDType2:
      return "CIDFontType2";
    case TkvFontFileType::ftUnknown:
    case TkvFontFileType::ftCIDType0COT:
    case TkvFontFileType::ftCIDType2OT:
      break;
  }
  return {};
}
