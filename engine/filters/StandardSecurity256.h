#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The AES-256 algorithms of the standard security handler (revisions 5 and 6): password
// hashes, the checks of the U and O entries, the file key kept in UE and OE, and the
// permissions entry. Byte strings are std::string.
namespace StandardSecurity256 {

constexpr size_t kHashLength = 32;
constexpr size_t kSaltLength = 8;
// U and O: the hash, the validation salt, the key salt.
constexpr size_t kEntryLength = kHashLength + 2 * kSaltLength;
constexpr size_t kFileKeyLength = 32;

// The password as the hash takes it: its UTF-8 bytes, at most 127 of them.
std::string_view Truncate(std::string_view password);
// The hash of a password with a salt and, for owner entries, the 48 bytes of U
// (revision 5: one SHA-256; revision 6: the iterated hash of the PDF 2.0 standard).
std::string Hash(std::string_view password, std::string_view salt, std::string_view userEntry,
                 int revision);

// The file key when password is the user password of u (48 bytes or more) and ue, else
// an empty string.
std::string UserFileKey(std::string_view password, std::string_view u, std::string_view ue,
                        int revision);
// The file key when password is the owner password of o and oe, else an empty string.
std::string OwnerFileKey(std::string_view password, std::string_view o, std::string_view oe,
                         std::string_view u, int revision);
// The P value sealed in the permissions entry, opened with the file key; false when the
// entry does not open to a valid block. Unlike the plain P entry it cannot be edited
// without the key.
bool SealedP(std::string_view fileKey, std::string_view perms, int32_t& p);

// The entries of a document encrypted with fileKey (revision 6), salts drawn fresh.
struct Entries {
  std::string U, UE, O, OE, Perms;
};
// U and UE for a user password.
void MakeUserEntries(std::string_view userPassword, std::string_view fileKey, Entries& entries);
// O and OE for an owner password; needs U.
void MakeOwnerEntries(std::string_view ownerPassword, std::string_view fileKey, Entries& entries);
std::string MakePerms(std::string_view fileKey, int32_t p, bool encryptMetadata);

}  // namespace StandardSecurity256
