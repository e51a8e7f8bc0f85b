#include "filters/SHA2.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace TkvSHA2 {

namespace {

std::string Digest(const EVP_MD* md, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, md, nullptr) != 1) {
    throw std::runtime_error("SHA-2: the digest could not be computed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace

std::string Sha256(std::string_view data) {
  return Digest(EVP_sha256(), data);
}

std::string Sha384(std::string_view data) {
  return Digest(EVP_sha384(), data);
}

std::string Sha512(std::string_view data) {
  return Digest(EVP_sha512(), data);
}

}  // namespace TkvSHA2
