#pragma once

#include <string>
#include <string_view>

// AES through libcrypto, in the forms the standard security handler needs. Keys are 16
// bytes (AES-128) or 32 bytes (AES-256); any other length raises ExInvalidKeyLen.
namespace TkvAES {

constexpr size_t kBlockSize = 16;

// Object data as files store it: a 16-byte initialisation vector, then CBC blocks whose
// last one is padded (PKCS #7). Damage is tolerated the way readers expect: data shorter
// than the vector gives nothing, a trailing partial block is dropped, and a padding byte
// outside 1..16 leaves the last block as it is.
std::string DecryptObject(std::string_view key, std::string_view ivAndData);
// The reverse: iv (16 bytes) followed by the padded CBC encryption of plain.
std::string EncryptObject(std::string_view key, std::string_view iv, std::string_view plain);

// CBC without padding over whole blocks (data.size() a multiple of 16): the file-key
// entries and the hash rounds of revision 6.
std::string DecryptBlocks(std::string_view key, std::string_view iv, std::string_view data);
std::string EncryptBlocks(std::string_view key, std::string_view iv, std::string_view data);

// One ECB block each way (the permissions entry of revision 6).
std::string DecryptBlock(std::string_view key, std::string_view block);
std::string EncryptBlock(std::string_view key, std::string_view block);

}  // namespace TkvAES
