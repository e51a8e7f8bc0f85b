#include "filters/SHA2.h"

#include <stdexcept>

#include "filters/CryptoLibrary.h"

namespace TkvSHA2 {

namespace {

std::string Digest(const TkvCryptoLibrary& crypto, const EVP_MD* md, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (crypto.Digest(data.data(), data.size(), digest, &length, md, nullptr) != 1) {
    throw std::runtime_error("SHA-2: the digest could not be computed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace

std::string Sha256(std::string_view data) {
  const TkvCryptoLibrary& crypto = TkvCryptoLibrary::Get();
  return Digest(crypto, crypto.Sha256(), data);
}

std::string Sha384(std::string_view data) {
  const TkvCryptoLibrary& crypto = TkvCryptoLibrary::Get();
  return Digest(crypto, crypto.Sha384(), data);
}

std::string Sha512(std::string_view data) {
  const TkvCryptoLibrary& crypto = TkvCryptoLibrary::Get();
  return Digest(crypto, crypto.Sha512(), data);
}

}  // namespace TkvSHA2
