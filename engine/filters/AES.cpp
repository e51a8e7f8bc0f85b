#include "filters/AES.h"

#include <memory>
#include <stdexcept>

#include "filters/CryptoLibrary.h"
#include "streams/StreamExceptions.h"

namespace TkvAES {

namespace {

enum class Mode { CBC, ECB };

void CheckKey(std::string_view key) {
  if (key.size() != 16 && key.size() != 32) throw ExInvalidKeyLen();
}

// For a key CheckKey accepted.
const EVP_CIPHER* CipherFor(const TkvCryptoLibrary& crypto, std::string_view key, Mode mode) {
  if (key.size() == 16) return mode == Mode::CBC ? crypto.Aes128Cbc() : crypto.Aes128Ecb();
  return mode == Mode::CBC ? crypto.Aes256Cbc() : crypto.Aes256Ecb();
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// One pass of libcrypto over data; padding is always left to the caller.
std::string Run(std::string_view key, std::string_view iv, std::string_view data, Mode mode,
                bool encrypt) {
  CheckKey(key);
  const TkvCryptoLibrary& crypto = TkvCryptoLibrary::Get();
  std::unique_ptr<EVP_CIPHER_CTX, decltype(crypto.CipherContextFree)> context(
      crypto.CipherContextNew(), crypto.CipherContextFree);
  const EVP_CIPHER* cipher = CipherFor(crypto, key, mode);
  if (!context ||
      crypto.CipherInit(context.get(), cipher, nullptr, Bytes(key),
                        mode == Mode::CBC ? Bytes(iv) : nullptr, encrypt ? 1 : 0) != 1 ||
      crypto.CipherContextSetPadding(context.get(), 0) != 1) {
    throw std::runtime_error("AES: the cipher could not be set up");
  }
  std::string out(data.size() + kBlockSize, '\0');
  int written = 0, last = 0;
  auto* target = reinterpret_cast<unsigned char*>(out.data());
  if (crypto.CipherUpdate(context.get(), target, &written, Bytes(data),
                          static_cast<int>(data.size())) != 1 ||
      crypto.CipherFinal(context.get(), target + written, &last) != 1) {
    throw std::runtime_error("AES: the data could not be processed");
  }
  out.resize(static_cast<size_t>(written + last));
  return out;
}

std::string WholeBlocks(std::string_view data) {
  return std::string(data.substr(0, data.size() - data.size() % kBlockSize));
}

}  // namespace

std::string DecryptObject(std::string_view key, std::string_view ivAndData) {
  CheckKey(key);
  if (ivAndData.size() < kBlockSize) return {};
  std::string plain = Run(key, ivAndData.substr(0, kBlockSize),
                          WholeBlocks(ivAndData.substr(kBlockSize)), Mode::CBC, false);
  if (!plain.empty()) {
    size_t padding = static_cast<unsigned char>(plain.back());
    if (padding >= 1 && padding <= kBlockSize && padding <= plain.size()) {
      plain.erase(plain.size() - padding);
    }
  }
  return plain;
}

std::string EncryptObject(std::string_view key, std::string_view iv, std::string_view plain) {
  std::string padded(plain);
  size_t padding = kBlockSize - plain.size() % kBlockSize;
  padded.append(padding, static_cast<char>(padding));
  return std::string(iv) + Run(key, iv, padded, Mode::CBC, true);
}

std::string DecryptBlocks(std::string_view key, std::string_view iv, std::string_view data) {
  return Run(key, iv, WholeBlocks(data), Mode::CBC, false);
}

std::string EncryptBlocks(std::string_view key, std::string_view iv, std::string_view data) {
  return Run(key, iv, WholeBlocks(data), Mode::CBC, true);
}

std::string DecryptBlock(std::string_view key, std::string_view block) {
  return Run(key, {}, WholeBlocks(block.substr(0, kBlockSize)), Mode::ECB, false);
}

std::string EncryptBlock(std::string_view key, std::string_view block) {
  return Run(key, {}, WholeBlocks(block.substr(0, kBlockSize)), Mode::ECB, true);
}

}  // namespace TkvAES
