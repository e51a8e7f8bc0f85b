#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Object.h"
#include "fonts/CIDRange.h"
#include "fonts/RangeIndex.h"

class TkvPSTokenizer;

// Reads a CMap program: the predefined CMap files, CMaps embedded in documents and the
// ToUnicode CMaps of fonts. It keeps the character collection (Registry, Ordering,
// Supplement), the writing mode, the codespace ranges, the name given to usecmap, and the
// mappings: Ranges from the cidrange and bfrange sections, Chars from the cidchar and bfchar
// sections, each in the order the program gives them.
class TkvPDCMapParser : public TkvObject {
 public:
  // Parses text. A token that must be a number and is not (or one too large to hold) raises
  // ExCMapConvertError.
  explicit TkvPDCMapParser(std::string_view text);

  // Registry and Ordering without their parentheses; empty when the CMap gives them as a
  // "<< ... >>" dictionary, which reads as one token.
  const std::string& Registry() const { return FRegistry; }
  const std::string& Ordering() const { return FOrdering; }
  const std::string& Supplement() const { return FSupplement; }
  int WMode() const { return FWMode; }
  const std::vector<TkvCIDRange>& Ranges() const { return FRanges; }
  const std::vector<TkvCIDCode>& Chars() const { return FChars; }
  const std::vector<TkvCodespaceRange>& CodespaceRanges() const { return FCodespaceRanges; }
  // The CMap named before "usecmap", without its slash; empty when there is none.
  const std::string& UseCMapName() const { return FUseCMapName; }

  // The value of the last range containing code: Dest + code - First; -1 when none does.
  int64_t LookupRange(int64_t code) const;
  // The value of the last single mapping of code, else LookupRange(code).
  int64_t Lookup(int64_t code) const;

  // Puts the codespace ranges and mappings of the CMap this one is built on (its usecmap) in
  // front of its own, so that its own entries win wherever both map a code. Registry and
  // Ordering come from used when this CMap gives none.
  void InsertUsedCMap(const TkvPDCMapParser& used);

 private:
  void ReadRanges(TkvPSTokenizer& tokenizer);
  void ReadChars(TkvPSTokenizer& tokenizer);
  void ReadCodespaceRanges(TkvPSTokenizer& tokenizer);
  void BuildIndex();

  std::string FRegistry;
  std::string FOrdering;
  std::string FSupplement;
  int FWMode = 0;
  std::vector<TkvCIDRange> FRanges;
  std::vector<TkvCIDCode> FChars;
  std::vector<TkvCodespaceRange> FCodespaceRanges;
  std::string FUseCMapName;
  TkvRangeIndex FRangeIndex;
  std::vector<TkvCIDCode> FCharIndex;  // one entry per code (its last mapping), sorted by code
};
