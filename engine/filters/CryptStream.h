#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "filters/Decrypt.h"
#include "filters/Encrypt.h"
#include "filters/EncryptionSettings.h"
#include "streams/FilterStream.h"

// The filter stream that decrypts one object's data with the standard security handler
// (and encrypts it for saving). It reads all of its source at Reset.
class TkvCryptStream : public TkvFilterStream {
 public:
  // A stream over source for object objNum/genNum. documentText enters the file
  // identifier on the writing road.
  TkvCryptStream(TkvRefPtr<TkvStream> source, int32_t objNum, int32_t genNum,
                 const TkvEncryptionSettings& settings, const std::string& documentText);
  // A stream that decrypts text instead of a source.
  static TkvRefPtr<TkvCryptStream> CreateForString(const std::string& text, int32_t objNum,
                                                   int32_t genNum,
                                                   const TkvEncryptionSettings& settings,
                                                   const std::string& documentText);

  int Write(const uint8_t*, int) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skCrypt; }
  // The filter-stream forwards assume a source; a string stream has none.
  int64_t GetPosition() override { return FSource ? FSource->GetPosition() : 0; }
  TkvStream* GetBaseStream() override { return FSource ? FSource->GetBaseStream() : this; }
  TkvDataStream* GetDataStream() override { return FSource ? FSource->GetDataStream() : nullptr; }
  void Close() override {
    if (FSource) FSource->Close();
  }
  int WriteString(std::string_view s) override;
  int EncodeTo(TkvStream* target, int count) override;

  TkvDecrypt& Decryptor() { return static_cast<TkvDecrypt&>(*FDecoder); }
  // The encrypting side, made on first use: its set-up costs key derivations that
  // reading never needs.
  TkvEncrypt& Encryptor();

 private:
  int32_t FObjNum;
  int32_t FGenNum;
  TkvEncryptionSettings FSettings;
  std::string FDocumentText;
};
