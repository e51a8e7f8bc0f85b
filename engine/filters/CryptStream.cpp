#include "filters/CryptStream.h"

TkvCryptStream::TkvCryptStream(TkvRefPtr<TkvStream> source, int32_t objNum, int32_t genNum,
                               const TkvEncryptionSettings& settings,
                               const std::string& documentText)
    : TkvFilterStream(std::move(source)),
      FObjNum(objNum),
      FGenNum(genNum),
      FSettings(settings),
      FDocumentText(documentText) {
  FDecoder = std::make_unique<TkvDecrypt>(FSource.Get(), objNum, genNum, settings);
}

TkvRefPtr<TkvCryptStream> TkvCryptStream::CreateForString(const std::string& text, int32_t objNum,
                                                          int32_t genNum,
                                                          const TkvEncryptionSettings& settings,
                                                          const std::string& documentText) {
  auto stream = TkvRefPtr<TkvCryptStream>::Adopt(
      new TkvCryptStream(TkvRefPtr<TkvStream>(), objNum, genNum, settings, documentText));
  stream->Decryptor().SetText(text);
  return stream;
}

TkvEncrypt& TkvCryptStream::Encryptor() {
  if (!FEncoder) {
    FEncoder =
        std::make_unique<TkvEncrypt>(FSource.Get(), FObjNum, FGenNum, FSettings, FDocumentText);
  }
  return static_cast<TkvEncrypt&>(*FEncoder);
}

int TkvCryptStream::WriteString(std::string_view s) {
  return Encryptor().Encode(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

int TkvCryptStream::EncodeTo(TkvStream* target, int count) {
  return Encryptor().EncodeTo(target, count);
}
