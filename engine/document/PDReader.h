#pragma once

#include <cstdint>
#include <memory>

#include "base/Object.h"
#include "base/RefPtr.h"
#include "document/PDXRef.h"
#include "streams/FileStream.h"

class TkvPDBaseDoc;
class TkvPDBaseObject;
class TkvPDDictionary;
class TkvDataStream;

// Owns the file stream and the cross-reference table of one opened file.
class TkvPDReader : public TkvObject {
 public:
  explicit TkvPDReader(TkvPDBaseDoc* doc) : FDoc(doc) {}

  // Opens stream (not owned; it must outlive the reader) and reads its sections.
  void Open(TkvDataStream* stream);
  // The object with the given number, or nullptr when it cannot be read.
  std::unique_ptr<TkvPDBaseObject> GetObject(int32_t number);
  // A new clone of the newest trailer.
  std::unique_ptr<TkvPDDictionary> Trailer() const;
  TkvPDXRef* XRef() const { return FXRef.get(); }
  TkvDataStream* Stream() const { return FStream; }
  TkvFileStream* FileStream() const { return FFileStream.Get(); }

 private:
  std::unique_ptr<TkvPDXRef> FXRef;
  TkvRefPtr<TkvFileStream> FFileStream;
  TkvDataStream* FStream = nullptr;
  TkvPDBaseDoc* FDoc;
};
