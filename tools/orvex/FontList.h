#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

class TkvPDDocument;

// Writes one line per distinct font object that the given pages use, in the order met: through
// the pages' resources (inherited ones included), the resources of the forms they draw (forms
// inside forms too), of Type 3 glyph procedures, and of annotation appearances. Each line holds,
// separated by tabs: "Font", the BaseFont as stored ("[none]" without one), "yes" or "no" for an
// embedded program (a Type 3 font's glyphs always are), the font's kind, its encoding or CMap
// name ("-" when none), "yes" or "no" for a ToUnicode map, and its object number ("-" for a
// direct dictionary).
void ListFonts(TkvPDDocument& document, const std::vector<int32_t>& pages, std::ostream& out);
