#pragma once

#include <memory>
#include <string>

#include "base/RefPtr.h"
#include "streams/DecodeIntf.h"
#include "streams/EncodeIntf.h"
#include "streams/Stream.h"

// A stream that decodes the data of its source stream through a decoder (and encodes
// through an encoder). Chains of filter streams read one another, innermost first; each
// filter stream holds a reference to its source, so releasing the outermost stream
// releases the whole chain.
class TkvFilterStream : public TkvStream {
 public:
  explicit TkvFilterStream(TkvRefPtr<TkvStream> source) : FSource(std::move(source)) {}

  int Write(const uint8_t* buffer, int count) override = 0;
  int PeekChar() override { return FDecoder->PeekChar(); }
  int GetChar() override { return FDecoder->GetChar(); }
  // The position in the source, not in the decoded data.
  int64_t GetPosition() override { return FSource->GetPosition(); }
  TkvStream* GetBaseStream() override { return FSource->GetBaseStream(); }
  int64_t GetSize() override = 0;
  void Reset() override { FDecoder->Reset(); }
  void Seek(int64_t, TkvSeekOrigin) override {}
  int ReadBuffer(uint8_t* bytes, int count) override;
  int WriteString(std::string_view s) override;
  int EncodeTo(TkvStream* target, int count) override;
  TkvDataStream* GetDataStream() override { return FSource->GetDataStream(); }
  void Close() override { FSource->Close(); }
  int GetRawChar() override { return FDecoder->GetRawChar(); }
  TkvStreamKind GetKind() override = 0;

  virtual bool Authenticate(TkvEncryptionSettings& settings, const std::string& password);

  TkvStream* Source() const { return FSource.Get(); }

 protected:
  ~TkvFilterStream() override = default;

  // Declared first so that it is released last: the encoder and decoder read it.
  TkvRefPtr<TkvStream> FSource;
  std::unique_ptr<TkvEncode> FEncoder;
  std::unique_ptr<TkvDecode> FDecoder;
};
