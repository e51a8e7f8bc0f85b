#pragma once

#include <openssl/evp.h>

class TkvSharedLibrary;

// The functions of libcrypto the security handler uses (AES and SHA-2), from the library
// opened when an encrypted document first needs one of them.
struct TkvCryptoLibrary {
  decltype(&EVP_aes_128_cbc) Aes128Cbc;
  decltype(&EVP_aes_128_ecb) Aes128Ecb;
  decltype(&EVP_aes_256_cbc) Aes256Cbc;
  decltype(&EVP_aes_256_ecb) Aes256Ecb;
  decltype(&EVP_CIPHER_CTX_new) CipherContextNew;
  decltype(&EVP_CIPHER_CTX_free) CipherContextFree;
  decltype(&EVP_CIPHER_CTX_set_padding) CipherContextSetPadding;
  decltype(&EVP_CipherInit_ex) CipherInit;
  decltype(&EVP_CipherUpdate) CipherUpdate;
  decltype(&EVP_CipherFinal_ex) CipherFinal;
  decltype(&EVP_sha256) Sha256;
  decltype(&EVP_sha384) Sha384;
  decltype(&EVP_sha512) Sha512;
  decltype(&EVP_Digest) Digest;

  // The library's functions; throws std::runtime_error when it cannot be loaded.
  static const TkvCryptoLibrary& Get();

  void Bind(TkvSharedLibrary& library);
};
