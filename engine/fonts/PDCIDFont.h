#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fonts/PDCMap.h"
#include "fonts/PDFont.h"
#include "fonts/RangeIndex.h"

// The width of the CIDs First..Last, per unit of font size.
struct TkvCIDWidthRange {
  uint16_t First;
  uint16_t Last;
  double Width;
};

// A composite (Type0) font: a CMap turns the shown string into CIDs, the descendant CIDFont
// (CIDFontType0 or CIDFontType2) gives the widths (DW, W) and the program, and a CIDToGIDMap
// stream may turn CIDs into glyph indexes of a TrueType program. A font that lacks a usable
// descendant, character collection or CMap has no CMap: its characters decode to 0.
class TkvPDCIDFont : public TkvPDFont {
 public:
  TkvPDCIDFont(TkvPDDocument* document, std::string baseFont, std::string resourceName,
               TkvPDDictionary* fontDict, TkvPDDictionary* resources);

  bool IsCIDFont() const override { return true; }
  bool DecodeChar(std::u16string_view text, int index, TkvDecodedChar& out) override;
  // The width of a CID: 0 without a CMap or in vertical writing.
  double GetCharWidth(uint16_t value) const override;

  const std::string& BaseFont() const { return FBaseFont; }
  const TkvPDCMap* CMap() const { return FCMap.get(); }
  double DefaultWidth() const { return FDefaultWidth; }
  const std::vector<TkvCIDWidthRange>& WidthRanges() const { return FWidthRanges; }
  const std::vector<uint16_t>& CIDToGID() const { return FCIDToGID; }
  // The first descendant font dictionary, or nullptr.
  TkvPDDictionary* DescendantFont() const { return FDescendant; }

 private:
  bool ReadDescendant();
  std::optional<std::string> CollectionUCS2() const;
  void ReadCMap(const std::string& collectionUCS2);
  // The document's folder of predefined CMaps (empty without a document).
  std::string CMapFolder() const;
  void ReadWidths();
  void AddWidthRange(int64_t first, int64_t last, double width);
  void ReadCIDToGIDMap();
  double WidthOf(int64_t cid) const;

  std::string FBaseFont;
  TkvPDDictionary* FDescendant = nullptr;
  std::unique_ptr<TkvPDCMap> FCMap;
  double FDefaultWidth = 1.0;
  std::vector<TkvCIDWidthRange> FWidthRanges;
  TkvRangeIndex FWidthIndex;  // the first range containing a CID wins
  std::vector<uint16_t> FCIDToGID;
};
