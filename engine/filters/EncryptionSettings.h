#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/Object.h"

// The encryption strengths of the standard security handler: RC4 with 40-bit keys and
// the revision 2 algorithms, RC4 with the revision 3 algorithms (128-bit keys by default),
// AES-128 with crypt filters (revision 4) and AES-256 (revision 6; revision 5 files read
// as the same level).
enum class TkvPDFEncryptionLevel : uint8_t { el40Bit, el128Bit, elAES128Bit, elAES256Bit };

// How one kind of data (strings, streams, the streams of a named crypt filter) is
// encrypted: not at all, RC4, AES-128 with object keys, or AES-256 with the file key.
enum class TkvCryptMethod : uint8_t { cmNone, cmRC4, cmAESV2, cmAESV3 };

// The method of data that no crypt filter names: RC4 up to revision 3, AES from the AES
// levels on.
inline TkvCryptMethod MethodOfLevel(TkvPDFEncryptionLevel level) {
  switch (level) {
    case TkvPDFEncryptionLevel::elAES128Bit:
      return TkvCryptMethod::cmAESV2;
    case TkvPDFEncryptionLevel::elAES256Bit:
      return TkvCryptMethod::cmAESV3;
    default:
      return TkvCryptMethod::cmRC4;
  }
}

// The permissions, bit i of TkvUserPermissions standing for value i.
enum TkvUserPermissionsType : uint8_t {
  AllowCopy = 0,
  AllowModify = 1,
  AllowPrint = 2,
  AllowAnnotation = 3,
  AllowFormFill = 4,
  AllowAccessibility = 5,
  AllowDocAssembly = 6,
  AllowHighResPrint = 7,
};
using TkvUserPermissions = uint8_t;
inline constexpr TkvUserPermissions kAllPermissions = 0xFF;

// The parameters passed between a document and the security handler. Read from a file,
// OwnerPassword and UserPassword hold the O and U entries ("<hex>" or "(bytes)"), PValue
// the P entry and FileID the first /ID string. After authentication, and for writing,
// they hold real passwords, the permissions granted and the level. FileID is "<hex>" for an
// identifier written in hexadecimal and its raw bytes otherwise.
class TkvEncryptionSettings : public TkvObject {
 public:
  bool Enabled = false;
  TkvPDFEncryptionLevel Level = TkvPDFEncryptionLevel::el128Bit;
  std::string OwnerPassword;
  std::string UserPassword;
  TkvUserPermissions UserPermissions = 0;
  bool OwnerPasswordKnown = true;
  std::string FileID;
  int32_t PValue = 0;
  // The key length in bytes: 5 for 40 bits, 16 for 128 bits; revision 3 files may give
  // any multiple of 8 bits in between (0: the default of the level).
  int KeyLength = 0;

  // Whether the document's metadata stream is encrypted (false only from revision 4 on:
  // the metadata then stays readable and the document key takes note of it).
  bool EncryptMetadata = true;
  // Read from a file of revision 4 and later: the methods of strings and streams, and
  // the crypt filters a stream may name for itself.
  TkvCryptMethod StringMethod = TkvCryptMethod::cmRC4;
  TkvCryptMethod StreamMethod = TkvCryptMethod::cmRC4;
  std::map<std::string, TkvCryptMethod> CryptFilters;
  // Read from a file of revision 5 or 6: its revision and the raw bytes of the OE, UE
  // and Perms entries (O and U then hold 48 bytes).
  int Revision = 0;
  std::string OwnerKeyEntry;
  std::string UserKeyEntry;
  std::string Perms;
  // After an AES-256 document was opened with its owner password: the user password
  // cannot be recovered, so a save that keeps it reuses the file key and the user's
  // entries (UserEntry, the raw U bytes, and UserKeyEntry).
  bool UserPasswordKnown = true;
  std::string FileKey;
  std::string UserEntry;

  int KeyBytes() const {
    if (Level == TkvPDFEncryptionLevel::elAES256Bit) return 32;
    if (Level == TkvPDFEncryptionLevel::elAES128Bit) return 16;
    if (KeyLength >= 5 && KeyLength <= 16) return KeyLength;
    return Level == TkvPDFEncryptionLevel::el40Bit ? 5 : 16;
  }
};
