#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Object.h"
#include "fonts/PDCMapParser.h"

class TkvPDStream;

// The CMap of a composite font: turns the code units of a shown string into CIDs and, for fonts
// drawn without their own program, into Unicode values through the character collection's
// CID-to-Unicode table (Registry-Ordering-UCS2). Predefined CMaps and those tables are files of
// the CMap folder, named by CMap name.
class TkvPDCMap : public TkvObject {
 public:
  // Whether a name taken from a file may be looked up in the CMap folder: not empty and
  // without "/", "\", ".." or a NUL byte, so that it can only name a file of that folder.
  static bool IsSafeCMapName(std::string_view name);

  // An embedded CMap (name "Custom") from a stream's decoded data. The CMap it builds on (its
  // usecmap operator or its /UseCMap entry) is read too, from folder when it is predefined,
  // a bounded number of levels deep.
  // A malformed number raises ExCMapConvertError, unreadable stream data ExInvalidStream.
  static std::unique_ptr<TkvPDCMap> CreateFromStream(TkvPDStream* stream,
                                                     std::string collectionUCS2,
                                                     const std::string& folder);
  // A predefined CMap by name from folder; nullptr when the name is unsafe or no such file
  // exists. "Identity", "Identity-H" and "Identity-V" need no file. A malformed number in the
  // file raises ExCMapConvertError.
  static std::unique_ptr<TkvPDCMap> CreateByName(std::string collectionUCS2, std::string name,
                                                 const std::string& folder);

  // The character value of the character at index (1-based) of text, and the number of text
  // elements it takes.
  uint16_t Decode(std::u16string_view text, int index, bool hasProgram, int& byteCount) const;
  // The CID of the character at index (0 for a code the CMap does not map).
  int64_t DecodeCID(std::u16string_view text, int index, int& byteCount) const;
  // The character value for a CID: the CID for a font with a program; otherwise its Unicode
  // value from the collection's table (0 when the table lacks it), or the CID without a table.
  uint16_t CIDToValue(int64_t cid, bool hasProgram) const;

  const std::string& Name() const { return FName; }
  const std::string& CollectionUCS2() const { return FCollectionUCS2; }
  int WMode() const { return FWMode; }
  bool IsIdentity() const { return !FParser; }
  const TkvPDCMapParser* Parser() const { return FParser.get(); }
  // The collection's CID-to-Unicode table, read from the CMap folder when first asked for:
  // a font drawn with its own program never needs it, and the tables run to hundreds of
  // kilobytes. Absent when the file is missing or unreadable.
  const TkvPDCMapParser* UCS2Parser() const;

 private:
  TkvPDCMap(std::string name, std::string collectionUCS2)
      : FName(std::move(name)), FCollectionUCS2(std::move(collectionUCS2)) {}

  int64_t DecodeByCodespace(std::u16string_view text, size_t pos, int& byteCount) const;

  std::string FName;
  std::string FCollectionUCS2;
  int FWMode = 0;
  std::unique_ptr<TkvPDCMapParser> FParser;  // code -> CID; none for Identity
  // The folder and file name of the CID -> Unicode table, read once by UCS2Parser.
  std::string FFolder;
  std::string FUCS2Name;
  mutable bool FUCS2Read = false;
  mutable std::unique_ptr<TkvPDCMapParser> FUCS2Parser;
};
