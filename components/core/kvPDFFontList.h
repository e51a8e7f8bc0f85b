#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TkvPDDocument;

// One font object a document's pages use.
struct TkvPDFFontInfo {
  // The /BaseFont as stored ("[none]" without one).
  std::string BaseFont;
  // The program is in the file (a Type 3 font's glyphs always are).
  bool Embedded = false;
  // The font's kind ("Type 1", "TrueType", "OpenType", "Type 3", ...).
  std::string Kind;
  // The encoding or CMap name ("-" when none; "Custom" for an embedded CMap).
  std::string Encoding;
  bool HasToUnicode = false;
  // The font dictionary's object number, -1 for a direct dictionary.
  int32_t ObjectNumber = -1;
};

// The distinct font objects of some pages, in the order met: through the pages' resources
// (inherited ones included), the resources of the forms they draw (forms inside forms too), of
// Type 3 glyph procedures, and of annotation appearances.
struct TkvPDFFontList {
  std::vector<TkvPDFFontInfo> Fonts;
  // What could not be read, a message each: a page, or a font with the engine's reason.
  std::vector<std::string> Problems;

  static TkvPDFFontList Collect(TkvPDDocument& document, const std::vector<int>& pages);
};
