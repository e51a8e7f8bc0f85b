#include "filters/CryptoLibrary.h"

#include <stdexcept>

#include "base/SharedLibrary.h"

const TkvCryptoLibrary& TkvCryptoLibrary::Get() {
  return TkvSharedLibrary::Functions<TkvCryptoLibrary, std::runtime_error>(ORVEX_CRYPTO_SONAME,
                                                                           "the cipher library");
}

void TkvCryptoLibrary::Bind(TkvSharedLibrary& library) {
  library.Bind(Aes128Cbc, "EVP_aes_128_cbc");
  library.Bind(Aes128Ecb, "EVP_aes_128_ecb");
  library.Bind(Aes256Cbc, "EVP_aes_256_cbc");
  library.Bind(Aes256Ecb, "EVP_aes_256_ecb");
  library.Bind(CipherContextNew, "EVP_CIPHER_CTX_new");
  library.Bind(CipherContextFree, "EVP_CIPHER_CTX_free");
  library.Bind(CipherContextSetPadding, "EVP_CIPHER_CTX_set_padding");
  library.Bind(CipherInit, "EVP_CipherInit_ex");
  library.Bind(CipherUpdate, "EVP_CipherUpdate");
  library.Bind(CipherFinal, "EVP_CipherFinal_ex");
  library.Bind(Sha256, "EVP_sha256");
  library.Bind(Sha384, "EVP_sha384");
  library.Bind(Sha512, "EVP_sha512");
  library.Bind(Digest, "EVP_Digest");
}
