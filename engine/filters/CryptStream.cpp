#include "filters/CryptStream.h"

TkvCryptStream::TkvCryptStream(TkvStream* source, bool ownsSource, int32_t objNum, int32_t genNum,
                               const TkvEncryptionSettings& settings,
                               const std::string& documentText)
    : TkvFilterStream(source, ownsSource),
      FObjNum(objNum),
      FGenNum(genNum),
      FSettings(settings),
      FDocumentText(documentText) {
  FDecoder = std::make_unique<TkvDecrypt>(source, objNum, genNum, settings);
}

TkvCryptStream* TkvCryptStream::CreateForString(const std::string& text, int32_t objNum,
                                                int32_t genNum,
                                                const TkvEncryptionSettings& settings,
                                                const std::string& documentText) {
  auto* stream = new TkvCryptStream(nullptr, false, objNum, genNum, settings, documentText);
  stream->Decryptor().SetText(text);
  return stream;
}

TkvEncrypt& TkvCryptStream::Encryptor() {
  if (!FEncoder) {
    FEncoder = std::make_unique<TkvEncrypt>(FSource, FObjNum, FGenNum, FSettings, FDocumentText);
  }
  return static_cast<TkvEncrypt&>(*FEncoder);
}

int TkvCryptStream::WriteString(std::string_view s) {
  return Encryptor().Encode(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

int TkvCryptStream::EncodeTo(TkvStream* target, int count) {
  return Encryptor().EncodeTo(target, count);
}
