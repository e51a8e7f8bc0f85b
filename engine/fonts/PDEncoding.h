#pragma once

#include <array>
#include <string_view>

// 256 glyph names indexed by character code; an empty name means the code has no glyph.
using TkvEncodingTable = std::array<std::string_view, 256>;

// The standard encodings of simple fonts, as the PDF Reference's Appendix D gives them.
namespace PDEncoding {

// Adobe's standard Latin-text encoding, the built-in encoding of the Latin-text Type 1 fonts.
extern const TkvEncodingTable StandardEncoding;
// The Mac OS Latin-text encoding; code 219 stays "currency" and code 202 is also "space".
extern const TkvEncodingTable MacRomanEncoding;
// Windows code page 1252. Following the appendix's notes, code 160 is also "space", 173 is
// also "hyphen", and the unused codes 127, 129, 141, 143, 144 and 157 are "bullet".
extern const TkvEncodingTable WinAnsiEncoding;
// The encoding of expert fonts (small capitals, old-style figures, fractions, ligatures).
extern const TkvEncodingTable MacExpertEncoding;
// The encoding of text strings outside content streams, by glyph name.
extern const TkvEncodingTable PDFDocEncoding;
// The built-in encodings of the Symbol and ZapfDingbats fonts.
extern const TkvEncodingTable SymbolEncoding;
extern const TkvEncodingTable ZapfDingbatsEncoding;

// The table of an encoding name ("StandardEncoding", "MacRomanEncoding", "WinAnsiEncoding",
// "MacExpertEncoding", "PDFDocEncoding"); nullptr for any other name. Names are compared
// case-sensitively, as PDF names are.
const TkvEncodingTable* EncodingByName(std::string_view name);

}  // namespace PDEncoding
