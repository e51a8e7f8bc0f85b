#include "fonts/PDFont.h"

#include <cmath>
#include <limits>

#include "base/PDFProcessor.h"
#include "document/PDBaseDoc.h"
#include "document/PDDocument.h"
#include "fonts/PD8bitFont.h"
#include "fonts/PDCIDFont.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"

namespace {

// Font programs of CJK fonts reach tens of megabytes; a stream decoding to more than this is
// not a font program but a decompression bomb.
constexpr size_t kMaxFontProgramBytes = size_t{64} << 20;
constexpr size_t kMaxToUnicodeBytes = size_t{16} << 20;

double NumberOf(TkvPDBaseObject* obj, double fallback) {
  if (obj && obj->IsInteger()) return static_cast<TkvPDInteger*>(obj)->Value();
  if (obj && obj->IsReal()) return static_cast<double>(static_cast<TkvPDReal*>(obj)->Value());
  return fallback;
}

TkvFontFileType SimpleFontType(std::string_view subtype) {
  if (subtype == "Type1" || subtype == "MMType1") return TkvFontFileType::ftType1;
  if (subtype == "Type1C") return TkvFontFileType::ftType1C;
  if (subtype == "Type3") return TkvFontFileType::ftType3;
  if (subtype == "TrueType") return TkvFontFileType::ftTrueType;
  return TkvFontFileType::ftUnknown;
}

// The kind a FontFile3 stream's Subtype gives a font of kind type; nullopt for a Subtype that
// gives no program.
std::optional<TkvFontFileType> FontFile3Type(std::string_view subtype, TkvFontFileType type) {
  using enum TkvFontFileType;
  if (subtype == "Type1") return ftType1;
  if (subtype == "Type1C") return ftType1C;
  if (subtype == "TrueType") return ftTrueType;
  if (subtype == "CIDFontType0C") return ftCIDType0C;
  if (subtype != "OpenType") return std::nullopt;
  switch (type) {
    case ftTrueType:
      return ftTrueTypeOT;
    case ftType1:
      return ftType1COT;
    case ftCIDType0:
      return ftCIDType0COT;
    case ftCIDType2:
      return ftCIDType2OT;
    default:
      return type;
  }
}

}  // namespace

std::unique_ptr<TkvPDFont> TkvPDFont::CreateFont(TkvPDDocument* document,
                                                 TkvPDDictionary* resources,
                                                 TkvPDDictionary* fontDict,
                                                 std::string resourceName) {
  if (!fontDict) return nullptr;
  TkvPDBaseObject* subtype = fontDict->Lookup("Subtype");
  if (!subtype || !subtype->IsName()) return nullptr;
  const std::string& kind = static_cast<TkvPDName*>(subtype)->Value();
  std::string baseFont = fontDict->LookupName("BaseFont");
  if (kind == "Type0") {
    return std::make_unique<TkvPDCIDFont>(document, std::move(baseFont), std::move(resourceName),
                                          fontDict, resources);
  }
  return std::make_unique<TkvPD8bitFont>(document, resources, fontDict, std::move(resourceName),
                                         SimpleFontType(kind), std::move(baseFont));
}

TkvPDFont::TkvPDFont(TkvPDDocument* document, TkvPDDictionary* resources, TkvPDDictionary* fontDict,
                     std::string resourceName, TkvFontFileType fontType)
    : TkvPDElement(fontDict, document, document ? document->BaseDoc() : nullptr),
      FResourceName(std::move(resourceName)),
      FResources(resources),
      FFontType(fontType) {}

const std::vector<uint8_t>* TkvPDFont::GetFontProgram() {
  if (FFontProgram) return FFontProgram->get();
  std::unique_ptr<std::vector<uint8_t>> program;
  try {
    TkvPDBaseObject* file =
        FFontFileRef >= 0 && FBaseDoc ? FBaseDoc->GetObject(FFontFileRef) : nullptr;
    if (file && file->IsStream()) {
      std::string bytes = static_cast<TkvPDStream*>(file)->ReadAll(kMaxFontProgramBytes);
      if (!bytes.empty())
        program = std::make_unique<std::vector<uint8_t>>(bytes.begin(), bytes.end());
    }
  } catch (const EPDFProcessor&) {
    // A program that cannot be read is no program; the devices fall back to a system font.
    program.reset();
  }
  FFontProgram = std::move(program);
  return FFontProgram->get();
}

void TkvPDFont::ReadFontDescriptor(TkvPDBaseObject* descriptor, std::string_view baseFont) {
  FFlags = 2;
  FMissingWidth = 0;
  if (!descriptor || !descriptor->IsDictionary()) return;
  auto* dict = static_cast<TkvPDDictionary*>(descriptor);
  TkvPDBaseObject* flags = dict->Lookup("Flags");
  if (flags && flags->IsInteger())
    FFlags = static_cast<uint32_t>(static_cast<TkvPDInteger*>(flags)->Value());
  if (std::string name = dict->LookupName("FontName"); !name.empty()) FFontName = std::move(name);

  bool referenced = false;
  for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
    TkvPDBaseObject* stored = dict->LookupNF(key);
    if (stored && stored->IsIndirectRef()) referenced = true;
  }
  ReadFontFile(dict);
  // A subset font's name starts with a six-letter tag and "+".
  if (referenced) FEmbedding = baseFont.size() >= 7 && baseFont[6] == '+' ? 2 : 1;
  ReadDescriptorMetrics(dict);
}

// The first of FontFile, FontFile2 and FontFile3 that is an indirect reference chooses the
// program and decides the font's kind.
void TkvPDFont::ReadFontFile(TkvPDDictionary* descriptor) {
  using enum TkvFontFileType;
  if (TkvPDBaseObject* file = descriptor->LookupNF("FontFile"); file && file->IsIndirectRef()) {
    FFontFileRef = file->ObjNum();
    FFontType = ftType1;
  } else if (file = descriptor->LookupNF("FontFile2"); file && file->IsIndirectRef()) {
    FFontFileRef = file->ObjNum();
    if (FFontType == ftCIDType0) {
      FFontType = ftCIDType2;
    } else if (FFontType != ftTrueType && FFontType != ftCIDType2) {
      FFontType = ftTrueType;
    }
  } else if (file = descriptor->LookupNF("FontFile3"); file && file->IsIndirectRef()) {
    TkvPDBaseObject* stream = descriptor->Lookup("FontFile3");
    if (!stream || !stream->IsStream()) return;
    std::string subtype = static_cast<TkvPDStream*>(stream)->Dict()->LookupName("Subtype");
    if (std::optional<TkvFontFileType> type = FontFile3Type(subtype, FFontType)) {
      FFontType = *type;
      FFontFileRef = file->ObjNum();
    }
  }
}

void TkvPDFont::ReadDescriptorMetrics(TkvPDDictionary* descriptor) {
  TkvPDBaseObject* missing = descriptor->Lookup("MissingWidth");
  if (missing && missing->IsNumber()) {
    double width = std::round(NumberOf(missing, 0));
    if (std::isfinite(width) && std::abs(width) < std::numeric_limits<int>::max()) {
      FMissingWidth = static_cast<int>(width);
    }
  }
  if (double ascent = NumberOf(descriptor->Lookup("Ascent"), 0); ascent != 0) {
    FAscent = ascent * 0.001;
  }
  if (double descent = NumberOf(descriptor->Lookup("Descent"), 0); descent != 0) {
    FDescent = -std::abs(descent) * 0.001;
  }
  TkvPDBaseObject* box = descriptor->Lookup("FontBBox");
  if (box && box->IsArray()) FFontBBox = TkvPDRect(static_cast<TkvPDArray*>(box));
}

void TkvPDFont::ReadToUnicode(TkvPDDictionary* dict) {
  TkvPDBaseObject* map = dict->Lookup("ToUnicode");
  if (!map || !map->IsStream()) return;
  try {
    FToUnicode = std::make_unique<TkvPDCMapParser>(
        static_cast<TkvPDStream*>(map)->ReadAll(kMaxToUnicodeBytes));
  } catch (const EPDFProcessor&) {
    // A map with a malformed number (or unreadable data) gives no map rather than no font.
    FToUnicode.reset();
  }
}

std::optional<TkvFontMatrix> TkvPDFont::ReadFontMatrix(TkvPDBaseObject* obj) {
  if (!obj || !obj->IsArray()) return std::nullopt;
  auto* array = static_cast<TkvPDArray*>(obj);
  if (array->Count() < 6) return std::nullopt;
  TkvFontMatrix matrix{};
  for (int i = 0; i < 6; ++i) matrix[static_cast<size_t>(i)] = NumberOf(array->Get(i), 0);
  return matrix;
}
