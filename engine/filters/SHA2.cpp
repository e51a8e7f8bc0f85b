#include "filters/SHA2.h"

#include <stdexcept>

#include "filters/CryptoLibrary.h"

namespace TkvSHA2 {

namespace {

// The digest of data by the hash that the library function hash returns.
std::string Digest(decltype(&EVP_sha256) TkvCryptoLibrary::*hash, std::string_view data) {
  const TkvCryptoLibrary& crypto = TkvCryptoLibrary::Get();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (crypto.Digest(data.data(), data.size(), digest, &length, (crypto.*hash)(), nullptr) != 1) {
    throw std::runtime_error("SHA-2: the digest could not be computed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace

std::string Sha256(std::string_view data) {
  return Digest(&TkvCryptoLibrary::Sha256, data);
}

std::string Sha384(std::string_view data) {
  return Digest(&TkvCryptoLibrary::Sha384, data);
}

std::string Sha512(std::string_view data) {
  return Digest(&TkvCryptoLibrary::Sha512, data);
}

}  // namespace TkvSHA2
