#include "filters/PDFilterManager.h"

#include <array>

#include "filters/ASCII85Stream.h"
#include "filters/ASCIIHexStream.h"
#include "filters/CCITTStream.h"
#include "filters/DCTStream.h"
#include "filters/EOFStream.h"
#include "filters/FlateStream.h"
#include "filters/JBIG2Stream.h"
#include "filters/JPXStream.h"
#include "filters/LZWStream.h"
#include "filters/RunLengthStream.h"
#include "objects/PDArray.h"
#include "objects/PDBoolean.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDNull.h"
#include "objects/PDObjectExceptions.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"
#include "streams/StreamExceptions.h"

namespace {

// Takes over the one reference a new filter stream starts with.
TkvRefPtr<TkvFilterStream> Own(TkvFilterStream* stream) {
  return TkvRefPtr<TkvFilterStream>::Adopt(stream);
}

// A chain longer than this is cut as if a non-name element stood there: every read pass
// travels the whole chain recursively, so its length must not be the file's to choose.
constexpr int kMaxChainLength = 64;

enum class TkvFilter {
  Flate,
  ASCIIHex,
  ASCII85,
  LZW,
  RunLength,
  CCITTFax,
  DCT,
  JPX,
  JBIG2,
  Unknown
};

struct FilterName {
  std::string_view Full;
  std::string_view Abbreviation;
  TkvFilter Filter;
};

constexpr std::array<FilterName, 9> kFilterNames = {{
    {"FlateDecode", "Fl", TkvFilter::Flate},
    {"ASCIIHexDecode", "AHx", TkvFilter::ASCIIHex},
    {"ASCII85Decode", "A85", TkvFilter::ASCII85},
    {"LZWDecode", "LZW", TkvFilter::LZW},
    {"RunLengthDecode", "RL", TkvFilter::RunLength},
    {"CCITTFaxDecode", "CCF", TkvFilter::CCITTFax},
    {"DCTDecode", "DCT", TkvFilter::DCT},
    {"JPXDecode", "", TkvFilter::JPX},
    {"JBIG2Decode", "", TkvFilter::JBIG2},
}};

TkvFilter FilterByName(std::string_view name) {
  for (const FilterName& entry : kFilterNames) {
    if (name == entry.Full || (!entry.Abbreviation.empty() && name == entry.Abbreviation)) {
      return entry.Filter;
    }
  }
  return TkvFilter::Unknown;
}

// Reads the parameters of one filter; entries of another kind leave the default.
class ParameterReader {
 public:
  explicit ParameterReader(const TkvPDBaseObject* parms)
      : FDict(parms && parms->IsDictionary() ? static_cast<const TkvPDDictionary*>(parms)
                                             : nullptr) {}

  int Integer(std::string_view key, int fallback) const {
    return FDict ? FDict->LookupInt(key, fallback) : fallback;
  }
  bool Boolean(std::string_view key, bool fallback) const {
    TkvPDBaseObject* value = FDict ? FDict->Lookup(key) : nullptr;
    return value && value->IsBoolean() ? static_cast<TkvPDBoolean*>(value)->Value() : fallback;
  }
  TkvPredictorParams Predictor() const {
    TkvPredictorParams p;
    p.Predictor = Integer("Predictor", p.Predictor);
    p.Columns = Integer("Columns", p.Columns);
    p.Colors = Integer("Colors", p.Colors);
    p.BitsPerComponent = Integer("BitsPerComponent", p.BitsPerComponent);
    return p;
  }
  TkvCCITTParams CCITT() const {
    TkvCCITTParams p;
    p.K = Integer("K", p.K);
    p.EndOfLine = Boolean("EndOfLine", p.EndOfLine);
    p.EncodedByteAlign = Boolean("EncodedByteAlign", p.EncodedByteAlign);
    p.Columns = Integer("Columns", p.Columns);
    p.Rows = Integer("Rows", p.Rows);
    p.EndOfBlock = Boolean("EndOfBlock", p.EndOfBlock);
    p.BlackIs1 = Boolean("BlackIs1", p.BlackIs1);
    return p;
  }

 private:
  const TkvPDDictionary* FDict;
};

TkvRefPtr<TkvFilterStream> CreateJBIG2Stream(TkvRefPtr<TkvStream> source,
                                             const TkvPDDictionary* streamDict) {
  uint8_t polarity = 1;
  TkvRefPtr<TkvStream> globals;
  if (streamDict) {
    TkvPDBaseObject* decode = streamDict->Lookup("Decode");
    if (decode && decode->IsArray()) {
      TkvPDBaseObject* first = static_cast<TkvPDArray*>(decode)->Get(0);
      if (first && first->IsInteger() && static_cast<TkvPDInteger*>(first)->Value() == 1) {
        polarity = 0;
      }
      if (first && first->IsReal() && static_cast<TkvPDReal*>(first)->Value() == 1) polarity = 0;
    }
    TkvPDBaseObject* parms = streamDict->Lookup("DecodeParms");
    if (parms && parms->IsDictionary()) {
      TkvPDBaseObject* g = static_cast<TkvPDDictionary*>(parms)->Lookup("JBIG2Globals");
      if (g && g->IsStream()) {
        globals = TkvRefPtr<TkvStream>(static_cast<TkvPDStream*>(g)->DataStream());
      }
    }
  }
  return Own(new TkvJBIG2Stream(std::move(source), std::move(globals), polarity));
}

// The "Filter"/"DecodeParms" value, or the abbreviated key's, as a copy; null when neither.
std::unique_ptr<TkvPDBaseObject> CopyEntry(const TkvPDDictionary& dict, std::string_view key,
                                           std::string_view abbreviation) {
  std::unique_ptr<TkvPDBaseObject> value = dict.LookupCopy(key);
  if (value->IsNull()) value = dict.LookupCopy(abbreviation);
  return value;
}

// Parameters that say nothing (an empty array, or one holding only nulls and empty
// dictionaries) count as none.
bool IsEmptyParameterArray(const TkvPDArray& parms) {
  for (int i = 0; i < parms.Count(); ++i) {
    const TkvPDBaseObject* item = parms.Get(i);
    if (!item || item->IsNull()) continue;
    if (item->IsDictionary() && static_cast<const TkvPDDictionary*>(item)->Count() == 0) continue;
    return false;
  }
  return true;
}

}  // namespace

TkvRefPtr<TkvFilterStream> TkvPDFilterManager::CreateFilterStream(
    std::string_view filterName, const TkvPDBaseObject* decodeParms, TkvRefPtr<TkvStream> source,
    const TkvPDDictionary* streamDict) {
  ParameterReader parms(decodeParms);
  switch (FilterByName(filterName)) {
    case TkvFilter::Flate:
      return Own(new TkvFlateStream(std::move(source), parms.Predictor()));
    case TkvFilter::ASCIIHex:
      return Own(new TkvASCIIHexStream(std::move(source)));
    case TkvFilter::ASCII85:
      return Own(new TkvASCII85Stream(std::move(source)));
    case TkvFilter::LZW:
      return Own(
          new TkvLZWStream(std::move(source), parms.Predictor(), parms.Integer("EarlyChange", 1)));
    case TkvFilter::RunLength:
      return Own(new TkvRunLengthStream(std::move(source)));
    case TkvFilter::CCITTFax:
      return Own(new TkvCCITTStream(std::move(source), parms.CCITT()));
    case TkvFilter::DCT:
      return Own(new TkvDCTStream(std::move(source), parms.Integer("ColorTransform", -1)));
    case TkvFilter::JPX:
      return Own(new TkvJPXStream(std::move(source)));
    case TkvFilter::JBIG2:
      return CreateJBIG2Stream(std::move(source), streamDict);
    case TkvFilter::Unknown:
      break;
  }
  return Own(new TkvEOFStream(std::move(source)));
}

std::unique_ptr<TkvPDStream> TkvPDFilterManager::CreateDecodedStream(
    std::unique_ptr<TkvPDDictionary> streamDict, TkvRefPtr<TkvStream> source) {
  if (!streamDict) throw ExInvalidObject();
  if (!source) throw ExInvalidStream();
  TkvRefPtr<TkvStream> chain = std::move(source);

  std::unique_ptr<TkvPDBaseObject> filter = CopyEntry(*streamDict, "Filter", "F");
  std::unique_ptr<TkvPDBaseObject> parms = CopyEntry(*streamDict, "DecodeParms", "DP");
  if (parms->IsArray() && IsEmptyParameterArray(static_cast<TkvPDArray&>(*parms))) {
    parms = std::make_unique<TkvPDNull>();
  }

  if (filter->IsNull() && parms->IsNull()) {
    // No filter: the stream reads the source itself.
  } else if (filter->IsName()) {
    const std::string& name = static_cast<TkvPDName&>(*filter).Value();
    chain = CreateFilterStream(name, parms.get(), std::move(chain), streamDict.get());
  } else if (filter->IsArray()) {
    const auto& filters = static_cast<TkvPDArray&>(*filter);
    const TkvPDArray* parmsArray =
        parms->IsArray() ? static_cast<const TkvPDArray*>(parms.get()) : nullptr;
    for (int i = 0; i < filters.Count(); ++i) {
      const TkvPDBaseObject* element = filters.Get(i);
      if (!element || !element->IsName() || i >= kMaxChainLength) {
        chain = Own(new TkvEOFStream(std::move(chain)));
        break;
      }
      const TkvPDBaseObject* elementParms = parmsArray ? parmsArray->Get(i) : nullptr;
      chain = CreateFilterStream(static_cast<const TkvPDName*>(element)->Value(), elementParms,
                                 std::move(chain), streamDict.get());
    }
  } else {
    return nullptr;
  }
  return std::make_unique<TkvPDStream>(std::move(chain), std::move(streamDict));
}
