#pragma once

#include <cstdint>
#include <string>

#include "base/Object.h"

// The encryption strengths of the standard security handler: RC4 with 40-bit keys and
// the revision 2 algorithms, or the revision 3 algorithms (128-bit keys by default).
enum class TkvPDFEncryptionLevel : uint8_t { el40Bit, el128Bit };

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

  int KeyBytes() const {
    if (KeyLength >= 5 && KeyLength <= 16) return KeyLength;
    return Level == TkvPDFEncryptionLevel::el40Bit ? 5 : 16;
  }
};
