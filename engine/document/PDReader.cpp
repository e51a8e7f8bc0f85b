#include "document/PDReader.h"

#include "objects/PDDictionary.h"

void TkvPDReader::Open(TkvDataStream* stream) {
  FStream = stream;
  FXRef.reset();
  FFileStream =
      TkvRefPtr<TkvFileStream>::Adopt(new TkvFileStream(stream, 0, stream->Size(), false));
  FXRef = std::make_unique<TkvPDXRef>(FFileStream.Get(), FDoc);
  FXRef->Read();
}

std::unique_ptr<TkvPDBaseObject> TkvPDReader::GetObject(int32_t number) {
  if (!FXRef) return nullptr;
  std::unique_ptr<TkvPDBaseObject> object = FXRef->Fetch(number);
  if (object->IsError()) return nullptr;
  object->SetWritten(false);
  return object;
}

std::unique_ptr<TkvPDDictionary> TkvPDReader::Trailer() const {
  if (!FXRef || !FXRef->Trailer()) return nullptr;
  return std::unique_ptr<TkvPDDictionary>(
      static_cast<TkvPDDictionary*>(FXRef->Trailer()->Clone().release()));
}
