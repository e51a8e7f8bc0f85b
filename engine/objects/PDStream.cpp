#include "objects/PDStream.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "objects/PDWriteContext.h"
#include "streams/StreamExceptions.h"

TkvPDStream::TkvPDStream(TkvPDObjectLookup* doc)
    : FDict(std::make_unique<TkvPDDictionary>(doc)), FDoc(doc) {}

TkvPDStream::TkvPDStream(TkvRefPtr<TkvStream> data, std::unique_ptr<TkvPDDictionary> dict)
    : FData(std::move(data)), FDict(std::move(dict)) {
  FDoc = FDict ? FDict->Doc() : nullptr;
}

TkvPDStream::TkvPDStream(TkvRefPtr<TkvStream> data, std::unique_ptr<TkvPDDictionary> dict,
                         int32_t objNum, int32_t genNum)
    : TkvPDStream(std::move(data), std::move(dict)) {
  SetNumbers(objNum, genNum);
}

std::unique_ptr<TkvPDBaseObject> TkvPDStream::Clone() const {
  std::unique_ptr<TkvPDDictionary> dict;
  if (FDict) dict.reset(static_cast<TkvPDDictionary*>(FDict->Clone().release()));
  auto copy = std::make_unique<TkvPDStream>(FData, std::move(dict), ObjNum(), GenNum());
  copy->FDoc = FDoc;
  return copy;
}

void TkvPDStream::Assign(const TkvPDBaseObject& source) {
  if (!source.IsStream()) return;
  CopyNumbers(source);
  const auto& stream = static_cast<const TkvPDStream&>(source);
  FData = stream.FData;
  auto dict = std::make_unique<TkvPDDictionary>(FDoc);
  if (stream.FDict) dict->Assign(*stream.FDict);
  FDict = std::move(dict);
}

void TkvPDStream::ResetData() {
  if (!FData) throw ExInvalidStream();
  try {
    FData->Reset();
  } catch (const std::exception&) {
    throw ExInvalidStream();
  }
}

std::string TkvPDStream::ReadAll(size_t maxBytes) {
  std::string bytes;
  if (!FData) return bytes;
  ResetData();
  uint8_t chunk[4096];
  while (bytes.size() < maxBytes) {
    int want = static_cast<int>(std::min<size_t>(sizeof chunk, maxBytes - bytes.size()));
    int got = FData->ReadBuffer(chunk, want);
    if (got <= 0) break;
    bytes.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(got));
  }
  FData->Close();
  return bytes;
}

namespace {

int64_t WriteBytes(TkvStream* target, std::string_view bytes) {
  // Stream writes count in int: very large data goes out in pieces.
  constexpr size_t kPiece = size_t{1} << 30;
  int64_t n = 0;
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    std::string_view piece = bytes.substr(at, kPiece);
    n += target->Write(reinterpret_cast<const uint8_t*>(piece.data()),
                       static_cast<int>(piece.size()));
  }
  return n;
}

}  // namespace

int64_t TkvPDStream::WriteTo(TkvStream* target, TkvPDWriteContext* context) {
  TkvPDObjectId id = WrittenId(context);
  int64_t n = WriteObjHeader(target, id);
  if (context) {
    TkvPDStreamBody body = context->StreamBody(*this);
    if (body.Dict) n += body.Dict->WriteTo(target, context);
    n += target->WriteString("\r\nstream\r\n");
    n += WriteBytes(target, body.Data);
  } else {
    n += WriteStored(target);
  }
  n += target->WriteString("\r\nendstream");
  return n + WriteObjTrailer(target, id);
}

int64_t TkvPDStream::WriteStored(TkvStream* target) {
  int64_t n = 0;
  if (FDict) {
    // The dictionary goes out in direct form, without a wrapper of its own.
    int32_t num = FDict->ObjNum(), gen = FDict->GenNum();
    FDict->SetNumbers(-1, -1);
    n += FDict->WriteTo(target, nullptr);
    FDict->SetNumbers(num, gen);
  }
  n += target->WriteString("\r\nstream\r\n");
  if (FData) {
    TkvStream* stored = FData->GetBaseStream();
    stored->Reset();
    n += target->CopyFrom(stored, static_cast<int>(stored->GetSize()));
    stored->Close();
  }
  return n;
}
