#pragma once

#include <string>
#include <vector>

#include "stamp/StampTextRun.h"

// Splits text marked up with "<B>", "<I>", "<U>", "<S>" and "<FONT SIZE=.. COLOR=.. FACE=..
// CHARSET=..>" (each closed by its "</..>" tag; names in any case) into runs of one style,
// starting from a default style. Tags nest; a closing tag without its opening one is
// ignored; anything else in angle brackets (text variables such as "<%PageNo%>" too) is
// text. SIZE is in points; COLOR is "#RRGGBB", "RRGGBB" or one of the sixteen basic names;
// FACE is a font name (checked when drawn); CHARSET is a Windows character-set name, of
// which SYMBOL_CHARSET selects the Symbol font. Attribute values that do not parse are
// ignored.
class TkvFormattedTextParser {
 public:
  static std::vector<TkvStampTextRun> Parse(const std::u16string& text,
                                            const TkvStampTextRun& defaults);
};
