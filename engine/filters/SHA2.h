#pragma once

#include <string>
#include <string_view>

// The SHA-2 digests of the AES-256 security handler, through libcrypto.
namespace TkvSHA2 {

std::string Sha256(std::string_view data);
std::string Sha384(std::string_view data);
std::string Sha512(std::string_view data);

}  // namespace TkvSHA2
