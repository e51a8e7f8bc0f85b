#pragma once

#include <cstdint>
#include <string>

// What the user may do with an encrypted document, and the settings for saving one.
// The permission bits of the security handler, bit i of the permission byte: 0 copy,
// 1 modify, 2 print, 3 annotations, 4 form fill, 5 accessibility, 6 document assembly,
// 7 high-resolution print.
struct TkvPDPermissions {
  bool AllowPrint = false;
  bool AllowHighResPrint = false;
  bool AllowModify = false;
  bool AllowCopy = false;
  bool AllowAnnotation = false;
  bool AllowFormFill = false;
  bool AllowDocAssembly = false;
  bool AllowAccessibility = false;
  std::string OwnerPassword;
  std::string UserPassword;
  bool Use128Bit = false;
  bool EncryptionEnabled = false;
  // AES keys of 128 or 256 bits instead of the RC4 keys Use128Bit chooses between; 0 for RC4.
  int AESKeyBits = 0;

  // Sets the eight permissions from the bits of a permission byte.
  void Unpack(uint8_t bits);
  // The permission byte of the eight permissions.
  uint8_t Pack() const;
};
