#include "objects/PDStream.h"

#include <algorithm>
#include <cstdint>
#include <exception>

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

int64_t TkvPDStream::WriteTo(TkvStream* target, bool onlyModified, TkvPDXRef* xref) {
  int64_t n = WriteObjHeader(target);
  if (FDict) {
    // The dictionary goes out in direct form, without a wrapper of its own.
    int32_t num = FDict->ObjNum(), gen = FDict->GenNum();
    FDict->SetNumbers(-1, -1);
    n += FDict->WriteTo(target, onlyModified, xref);
    FDict->SetNumbers(num, gen);
  }
  n += target->WriteString("\r\nstream\r\n");
  if (FData) {
    TkvStream* stored = FData->GetBaseStream();
    stored->Reset();
    n += target->CopyFrom(stored, static_cast<int>(stored->GetSize()));
    stored->Close();
  }
  if (ObjNum() != -1) n += target->WriteString("\r\nendstream\r\nendobj\r\n");
  return n;
}
