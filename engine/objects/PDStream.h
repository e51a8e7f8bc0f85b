#pragma once

#include <memory>

#include "base/RefPtr.h"
#include "objects/PDBaseObject.h"
#include "objects/PDDictionary.h"
#include "streams/Stream.h"

class TkvPDObjectLookup;

// A stream object: its dictionary (owned) and its data, the decoded view at the top of
// the stream's filter chain. Clones share the data stream through its reference count.
class TkvPDStream : public TkvPDBaseObject {
 public:
  // An empty stream for a document.
  explicit TkvPDStream(TkvPDObjectLookup* doc);
  // A stream over data (its reference is taken over) with dict.
  TkvPDStream(TkvRefPtr<TkvStream> data, std::unique_ptr<TkvPDDictionary> dict);
  TkvPDStream(TkvRefPtr<TkvStream> data, std::unique_ptr<TkvPDDictionary> dict, int32_t objNum,
              int32_t genNum);

  bool IsStream() const override { return true; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override;
  // Shares the source's data stream and takes a deep copy of its dictionary.
  void Assign(const TkvPDBaseObject& source) override;
  // The dictionary, "stream", the data, "endstream" and, for an indirect stream, "endobj".
  // Without a context the data are the stored bytes under the stream's own dictionary;
  // with one, what the context's StreamBody gives.
  int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context) override;

  TkvPDDictionary* Dict() const { return FDict.get(); }
  void SetDict(std::unique_ptr<TkvPDDictionary> dict) { FDict = std::move(dict); }
  TkvStream* DataStream() const { return FData.Get(); }
  TkvPDObjectLookup* Doc() const { return FDoc; }
  // Resets the data stream for a read pass; any failure raises ExInvalidStream.
  void ResetData();
  // Reads the whole decoded data (at most maxBytes of it).
  std::string ReadAll(size_t maxBytes = SIZE_MAX);

 private:
  // The dictionary in direct form, "stream" and the stored bytes.
  int64_t WriteStored(TkvStream* target);

  TkvRefPtr<TkvStream> FData;
  std::unique_ptr<TkvPDDictionary> FDict;
  TkvPDObjectLookup* FDoc = nullptr;
};
