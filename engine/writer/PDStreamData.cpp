#include "writer/PDStreamData.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "base/RefPtr.h"
#include "filters/CryptStream.h"
#include "filters/FlateEncode.h"
#include "filters/RunLengthEncode.h"
#include "objects/PDArray.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"
#include "streams/FilterStream.h"
#include "streams/MemoryDataStream.h"
#include "writer/PDOutputEncryption.h"
#include "writer/PDWriterStream.h"

namespace {

bool HasFilter(const TkvPDDictionary& dict) {
  // The filter chain also takes the abbreviated key.
  for (const char* key : {"Filter", "F"}) {
    TkvPDBaseObject* filter = dict.Lookup(key);
    if (filter && !filter->IsNull()) return true;
  }
  return false;
}

bool IsCryptName(const TkvPDBaseObject* object) {
  return object && object->IsName() && static_cast<const TkvPDName*>(object)->Value() == "Crypt";
}

// array without its first item, or nothing when that leaves it empty.
std::unique_ptr<TkvPDArray> WithoutFirst(const TkvPDArray& array, TkvPDObjectLookup* doc) {
  if (array.Count() <= 1) return nullptr;
  auto rest = std::make_unique<TkvPDArray>(doc);
  for (int i = 1; i < array.Count(); ++i) rest->Add(array.GetNF(i)->Clone());
  return rest;
}

// A stream that names its own crypt filter first in its chain refers to the crypt filters of
// the file it was read from. Data written under a new encryption, or none, is plain under the
// output's standard filter, so that first filter and its parameters go; otherwise a reader
// would take the data as unencrypted (Identity) or look for a crypt filter that is not there.
void DropCryptFilter(TkvPDDictionary& dict) {
  TkvPDBaseObject* filter = dict.LookupNF("Filter");
  if (IsCryptName(filter)) {
    dict.Remove("Filter");
    dict.Remove("DecodeParms");
    return;
  }
  if (!filter || !filter->IsArray()) return;
  auto* filters = static_cast<TkvPDArray*>(filter);
  if (!IsCryptName(filters->GetNF(0))) return;
  // Arrays share their items with the source's: the shortened chains are new arrays.
  auto* parms = dict.LookupNF("DecodeParms");
  std::unique_ptr<TkvPDArray> restOfParms =
      parms && parms->IsArray() ? WithoutFirst(*static_cast<TkvPDArray*>(parms), dict.Doc())
                                : nullptr;
  std::unique_ptr<TkvPDArray> restOfFilters = WithoutFirst(*filters, dict.Doc());
  if (restOfFilters) {
    dict.SetValue("Filter", std::move(restOfFilters));
  } else {
    dict.Remove("Filter");
  }
  if (restOfParms) {
    dict.SetValue("DecodeParms", std::move(restOfParms));
  } else {
    dict.Remove("DecodeParms");
  }
}

}  // namespace

TkvPDStreamBody TkvPDStreamData::Prepare(TkvPDStream& stream, TkvPDOutputEncryption* encryption,
                                         const TkvPDObjectId& id,
                                         const TkvPDCompression& compression) {
  TkvPDStreamBody body;
  body.Dict = stream.Dict() ? std::unique_ptr<TkvPDDictionary>(
                                  static_cast<TkvPDDictionary*>(stream.Dict()->Clone().release()))
                            : std::make_unique<TkvPDDictionary>(stream.Doc());
  body.Data = StoredBytes(stream);
  if (!encryption || encryption->IsFresh()) DropCryptFilter(*body.Dict);
  if (!HasFilter(*body.Dict) && body.Data.size() <= INT_MAX) {
    bool runLength = compression.Type == TkvPDCompressionType::ctRunLength;
    body.Data = runLength ? TkvRunLengthEncode::Encode(body.Data)
                          : Compress(body.Data, compression.ZlibLevel());
    body.Dict->SetValue("Filter",
                        std::make_unique<TkvPDName>(runLength ? "RunLengthDecode" : "FlateDecode"));
    body.Dict->Remove("DecodeParms");
    body.Dict->Remove("DP");
  }
  if (encryption) body.Data = encryption->EncryptStream(std::move(body.Data), id, *body.Dict);
  body.Dict->SetValue("Length", std::make_unique<TkvPDInteger>(static_cast<int32_t>(
                                    std::min<size_t>(body.Data.size(), INT32_MAX))));
  return body;
}

std::string TkvPDStreamData::StoredBytes(TkvPDStream& stream) {
  std::string bytes = ReadBase(stream);
  if (stream.Dict()) CutAtEndstream(bytes, stream.Dict()->LookupInt("Length", -1));
  return Decrypt(stream, std::move(bytes));
}

std::string TkvPDStreamData::ReadBase(TkvPDStream& stream) {
  std::string bytes;
  if (!stream.DataStream()) return bytes;
  TkvStream* base = stream.DataStream()->GetBaseStream();
  base->Reset();
  char chunk[1 << 16];
  for (int got; (got = base->ReadBuffer(reinterpret_cast<uint8_t*>(chunk), sizeof chunk)) > 0;) {
    bytes.append(chunk, static_cast<size_t>(got));
  }
  base->Close();
  return bytes;
}

void TkvPDStreamData::CutAtEndstream(std::string& bytes, int64_t declaredLength) {
  if (declaredLength < 0 || static_cast<int64_t>(bytes.size()) <= declaredLength) return;
  size_t end = bytes.find("endstream");
  if (end == std::string::npos) {
    // No keyword in reach: the declared length is all there is to go by.
    bytes.resize(static_cast<size_t>(declaredLength));
    return;
  }
  if (end > 0 && bytes[end - 1] == '\n') --end;
  if (end > 0 && bytes[end - 1] == '\r') --end;
  bytes.resize(end);
}

std::string TkvPDStreamData::Decrypt(TkvPDStream& stream, std::string bytes) {
  // The decrypting stream, when there is one, sits right above the stored bytes, under every
  // decoding filter.
  for (TkvStream* link = stream.DataStream(); link;) {
    if (auto* crypt = dynamic_cast<TkvCryptStream*>(link)) {
      return crypt->Decryptor().DecryptBytes(std::move(bytes));
    }
    auto* filter = dynamic_cast<TkvFilterStream*>(link);
    link = filter ? filter->Source() : nullptr;
  }
  return bytes;
}

std::string TkvPDStreamData::Compress(const std::string& data, int level) {
  TkvMemoryDataStream compressed;
  auto sink = TkvRefPtr<TkvPDWriterStream>::Adopt(new TkvPDWriterStream(compressed));
  TkvFlateEncode encoder(sink.Get());
  encoder.SetLevel(level);
  encoder.Encode(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int>(data.size()));
  sink->Flush();
  const std::vector<uint8_t>& bytes = compressed.Bytes();
  return std::string(bytes.begin(), bytes.end());
}
