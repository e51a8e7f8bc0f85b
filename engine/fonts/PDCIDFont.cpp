#include "fonts/PDCIDFont.h"

#include <algorithm>
#include <cmath>

#include "base/CodePage.h"
#include "base/PDFProcessor.h"
#include "document/PDDocument.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"

namespace {

constexpr int64_t kMaxCID = 0xFFFF;
// Two bytes for each of the 65536 CIDs.
constexpr size_t kMaxCIDToGIDBytes = size_t{2} << 16;

bool IsNumber(TkvPDBaseObject* obj) {
  return obj && obj->IsNumber();
}

double NumberOf(TkvPDBaseObject* obj) {
  if (obj->IsInteger()) return static_cast<TkvPDInteger*>(obj)->Value();
  return static_cast<double>(static_cast<TkvPDReal*>(obj)->Value());
}

// A CID given as a number: reals are cut to their integer part; values beyond the 16-bit CIDs
// are pinned just outside them, so that a range reaching out is trimmed rather than wrapped.
int64_t CIDOf(TkvPDBaseObject* obj) {
  double value = NumberOf(obj);
  if (std::isnan(value)) return -1;
  return static_cast<int64_t>(std::clamp(value, -1.0, kMaxCID + 1.0));
}

// The text of a CIDSystemInfo string, UTF-16 with a byte-order mark decoded first.
std::string CollectionText(TkvPDBaseObject* obj) {
  return CodePage::WideToSystem(static_cast<TkvPDString*>(obj)->WideTextValue());
}

}  // namespace

TkvPDCIDFont::TkvPDCIDFont(TkvPDDocument* document, std::string baseFont, std::string resourceName,
                           TkvPDDictionary* fontDict, TkvPDDictionary* resources)
    : TkvPDFont(document, resources, fontDict, std::move(resourceName), TkvFontFileType::ftUnknown),
      FBaseFont(std::move(baseFont)) {
  FAscent = 0.95;
  FDescent = -0.35;
  if (ReadDescendant()) {
    ReadFontDescriptor(FDescendant->Lookup("FontDescriptor"), FBaseFont);
    if (std::optional<std::string> collection = CollectionUCS2()) ReadCMap(*collection);
  }
  if (FCMap) {
    FDefaultWidth = FDescendant->LookupInt("DW", 1000) * 0.001;
    ReadWidths();
    ReadCIDToGIDMap();
  }
  ReadToUnicode(fontDict);
}

// The name of the collection's CID-to-Unicode table, Registry-Ordering-UCS2, when the
// descendant's CIDSystemInfo is complete.
std::optional<std::string> TkvPDCIDFont::CollectionUCS2() const {
  TkvPDBaseObject* info = FDescendant->Lookup("CIDSystemInfo");
  if (!info || !info->IsDictionary()) return std::nullopt;
  auto* dict = static_cast<TkvPDDictionary*>(info);
  TkvPDBaseObject* registry = dict->Lookup("Registry");
  TkvPDBaseObject* ordering = dict->Lookup("Ordering");
  TkvPDBaseObject* supplement = dict->Lookup("Supplement");
  if (!registry || !registry->IsString() || !ordering || !ordering->IsString() || !supplement ||
      !supplement->IsInteger()) {
    return std::nullopt;
  }
  return CollectionText(registry) + "-" + CollectionText(ordering) + "-UCS2";
}

bool TkvPDCIDFont::ReadDescendant() {
  TkvPDBaseObject* descendants = FDict->Lookup("DescendantFonts");
  if (!descendants || !descendants->IsArray()) return false;
  TkvPDBaseObject* first = static_cast<TkvPDArray*>(descendants)->Get(0);
  if (!first || !first->IsDictionary()) return false;
  auto* descendant = static_cast<TkvPDDictionary*>(first);
  std::string subtype = descendant->LookupName("Subtype");
  if (subtype == "CIDFontType0") {
    FFontType = TkvFontFileType::ftCIDType0;
  } else if (subtype == "CIDFontType2") {
    FFontType = TkvFontFileType::ftCIDType2;
  } else {
    return false;
  }
  FDescendant = descendant;
  return true;
}

std::string TkvPDCIDFont::CMapFolder() const {
  return FDocument ? FDocument->CMapFolder() : std::string();
}

// An embedded CMap (a stream) or a predefined one (a name) from the CMap folder. A CMap that
// cannot be read leaves the font without one, like a missing CMap file.
void TkvPDCIDFont::ReadCMap(const std::string& collectionUCS2) {
  TkvPDBaseObject* encoding = FDict->Lookup("Encoding");
  try {
    if (encoding && encoding->IsStream()) {
      FCMap = TkvPDCMap::CreateFromStream(static_cast<TkvPDStream*>(encoding), collectionUCS2,
                                          CMapFolder());
    } else if (encoding && encoding->IsName()) {
      FCMap = TkvPDCMap::CreateByName(collectionUCS2, static_cast<TkvPDName*>(encoding)->Value(),
                                      CMapFolder());
    }
  } catch (const EPDFProcessor&) {
    FCMap.reset();
  }
}

// W holds "first last width" triples and "first [w1 w2 ...]" runs; anything fitting neither is
// skipped one element at a time.
void TkvPDCIDFont::ReadWidths() {
  TkvPDBaseObject* widths = FDescendant->Lookup("W");
  if (!widths || !widths->IsArray()) return;
  auto* array = static_cast<TkvPDArray*>(widths);
  int count = array->Count();
  int i = 0;
  while (i < count) {
    TkvPDBaseObject* first = array->Get(i);
    TkvPDBaseObject* second = i + 1 < count ? array->Get(i + 1) : nullptr;
    if (IsNumber(first) && second && second->IsArray()) {
      auto* run = static_cast<TkvPDArray*>(second);
      int64_t cid = CIDOf(first);
      for (int k = 0; k < run->Count(); ++k) {
        TkvPDBaseObject* width = run->Get(k);
        if (!IsNumber(width)) continue;
        AddWidthRange(cid, cid, NumberOf(width) * 0.001);
        ++cid;
      }
      i += 2;
    } else if (TkvPDBaseObject* third = i + 2 < count ? array->Get(i + 2) : nullptr;
               IsNumber(first) && IsNumber(second) && IsNumber(third)) {
      AddWidthRange(CIDOf(first), CIDOf(second), NumberOf(third) * 0.001);
      i += 3;
    } else {
      ++i;
    }
  }
  FWidthIndex.Build(
      FWidthRanges.size(),
      [this](size_t k) {
        return std::pair<int64_t, int64_t>(FWidthRanges[k].First, FWidthRanges[k].Last);
      },
      TkvRangeIndex::TkvOverlap::olFirstWins);
}

// CIDs are 16-bit: the part of a range outside 0..65535 is dropped.
void TkvPDCIDFont::AddWidthRange(int64_t first, int64_t last, double width) {
  first = std::max<int64_t>(first, 0);
  last = std::min(last, kMaxCID);
  if (first > last) return;
  FWidthRanges.push_back({static_cast<uint16_t>(first), static_cast<uint16_t>(last), width});
}

void TkvPDCIDFont::ReadCIDToGIDMap() {
  if (FFontType != TkvFontFileType::ftCIDType2) return;
  TkvPDBaseObject* map = FDescendant->Lookup("CIDToGIDMap");
  if (!map || !map->IsStream()) return;
  std::string bytes;
  try {
    bytes = static_cast<TkvPDStream*>(map)->ReadAll(kMaxCIDToGIDBytes);
  } catch (const EPDFProcessor&) {
    return;
  }
  FCIDToGID.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    FCIDToGID.push_back(static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) << 8 |
                                              static_cast<uint8_t>(bytes[i + 1])));
  }
}

double TkvPDCIDFont::WidthOf(int64_t cid) const {
  if (FCMap->WMode() != 0) return FDefaultWidth;
  int64_t range = FWidthIndex.Find(cid);
  return range < 0 ? FDefaultWidth : FWidthRanges[static_cast<size_t>(range)].Width;
}

double TkvPDCIDFont::GetCharWidth(uint16_t value) const {
  if (!FCMap || FCMap->WMode() != 0) return 0;
  return WidthOf(value);
}

bool TkvPDCIDFont::DecodeChar(std::u16string_view text, int index, TkvDecodedChar& out) {
  out = TkvDecodedChar{};
  if (!FCMap || index < 1 || static_cast<size_t>(index) > text.size()) return false;
  int64_t cid = FCMap->DecodeCID(text, index, out.ByteCount);
  bool hasProgram = GetFontProgram() != nullptr;
  uint16_t value = FCMap->CIDToValue(cid, hasProgram);
  // Widths are kept by CID, whatever value the character ends up with.
  out.AdvanceX = WidthOf(cid);
  if (FFontType == TkvFontFileType::ftCIDType2 && !FCIDToGID.empty()) {
    value = value < FCIDToGID.size() ? FCIDToGID[value] : 0;
  } else if (!hasProgram && FToUnicode) {
    // The map overrides where it has an entry; elsewhere the value stands.
    if (int64_t unicode = FToUnicode->Lookup(value); unicode >= 0) {
      value = static_cast<uint16_t>(unicode);
    }
  }
  out.CharValue = value;
  return true;
}
