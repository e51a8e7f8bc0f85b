#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The algorithms of the PDF standard security handler with MD5 keys (revisions 2 to 4)
// shared by the decrypting and encrypting sides. Byte strings are std::string.
namespace StandardSecurity {

// The 32-byte padding string of the standard.
const std::string& Padding();
// The first 32 bytes of password, completed with the start of the padding string.
std::string Pad(std::string_view password);
// The four bytes of P, low byte first.
std::string PBytes(int32_t p);
// The document key from a padded user password (Algorithm 3.2): keyBytes long;
// revision3 adds the 50 extra MD5 rounds, and plainMetadata the four FF bytes of a
// revision 4 document that leaves its metadata unencrypted.
std::string DocumentKey(std::string_view paddedUser, std::string_view o, int32_t p,
                        std::string_view fileId, int keyBytes, bool revision3,
                        bool plainMetadata = false);
// The RC4 key that opens the owner entry for an owner password (Algorithm 3.7, steps 1-4).
std::string OwnerKey(std::string_view ownerPassword, int keyBytes, bool revision3);
// The O entry (Algorithm 3.3).
std::string ComputeO(std::string_view ownerPassword, std::string_view userPassword, int keyBytes,
                     bool revision3);
// The U entry (Algorithms 3.4 and 3.5) for a document key.
std::string ComputeU(std::string_view key, std::string_view fileId, bool revision3);
// Whether U was made from key (the first 16 bytes decide for revision 3).
bool MatchesU(std::string_view key, std::string_view u, std::string_view fileId, bool revision3);
// RC4 over data with key, repeated for revision 3 with the key XORed with each i of
// the given order (19..0 to decrypt, 0..19 to encrypt).
std::string Rc4Rounds(std::string_view key, std::string data, bool revision3, bool decrypting);
// The key of one object (Algorithm 3.1); aes adds the "sAlT" bytes of AES-128 objects.
std::string ObjectKey(std::string_view documentKey, int32_t objNum, int32_t genNum,
                      bool aes = false);
// One RC4 pass over data with key.
std::string Rc4(std::string_view key, std::string data);

}  // namespace StandardSecurity
