/*
 * Turns passwords and permissions into the values of an /Encrypt dictionary, then encrypts object
 * data under the resulting file key. The constructor does all the key work: it fixes the
 * identifier and P first, because both branches that follow build on them, and then takes the MD5
 * or the AES-256 route by level. After that the entries and the key stay fixed, and only the
 * object numbers and the target change between calls. Both encoding paths end in the static
 * EncryptBytes, which picks cipher and key by method.
 */
#include "filters/Encrypt.h"

#include <exception>
#include <vector>

#include "base/SecureRandom.h"
#include "filters/AES.h"
#include "filters/MD5.h"
#include "filters/StandardSecurity.h"
#include "filters/StandardSecurity256.h"
#include "streams/Stream.h"

TkvEncrypt::TkvEncrypt(TkvStream* source, int32_t objNum, int32_t genNum,
                       const TkvEncryptionSettings& settings, const std::string& documentText)
    : TkvEncode(source),
      FLevel(settings.Level),
      FKeyBytes(settings.KeyBytes()),
      // Only the AES levels can leave the metadata in the clear (revision 4 and later).
      FEncryptMetadata(settings.EncryptMetadata || FLevel == TkvPDFEncryptionLevel::el40Bit ||
                       FLevel == TkvPDFEncryptionLevel::el128Bit),
      FObjNum(objNum),
      FGenNum(genNum) {
  // The identifier is the raw 16-byte digest, not hexadecimal text, and it must exist before
  // MakeMD5Entries, which feeds it into both the key and U.
  TkvMD5 md5;
  md5.Update("Output1.pdf");
  md5.Update(documentText);
  auto id = md5.Final();
  FFileID.assign(reinterpret_cast<const char*>(id.data()), id.size());
  FP = PFromPermissions(settings.UserPermissions, FLevel != TkvPDFEncryptionLevel::el40Bit);
  if (FLevel == TkvPDFEncryptionLevel::elAES256Bit) {
    MakeAES256Entries(settings);
  } else {
    MakeMD5Entries(settings);
  }
}

// The order is fixed: the document key is derived from O, and U from that key.
void TkvEncrypt::MakeMD5Entries(const TkvEncryptionSettings& settings) {
  bool revision3 = FLevel != TkvPDFEncryptionLevel::el40Bit;
  FO = StandardSecurity::ComputeO(settings.OwnerPassword, settings.UserPassword, FKeyBytes,
                                  revision3);
  FKey = StandardSecurity::DocumentKey(StandardSecurity::Pad(settings.UserPassword), FO, FP,
                                       FFileID, FKeyBytes, revision3, !FEncryptMetadata);
  FU = StandardSecurity::ComputeU(FKey, FFileID, revision3);
}

void TkvEncrypt::MakeAES256Entries(const TkvEncryptionSettings& settings) {
  StandardSecurity256::Entries entries;
  // Reuse needs both the file key and a full U entry; if either is missing, a new key is made and
  // sealed with settings.UserPassword.
  bool keepUser = !settings.UserPasswordKnown &&
                  settings.FileKey.size() == StandardSecurity256::kFileKeyLength &&
                  settings.UserEntry.size() >= StandardSecurity256::kEntryLength;
  if (keepUser) {
    // Opened with the owner password: the user password is unknown, so its entries and
    // the file key they seal stay as they were.
    FKey = settings.FileKey;
    // Cuts off whatever a file stores behind the 48 bytes of U.
    entries.U = settings.UserEntry.substr(0, StandardSecurity256::kEntryLength);
    entries.UE = settings.UserKeyEntry;
  } else {
    FKey = SecureRandom::Bytes(StandardSecurity256::kFileKeyLength);
    StandardSecurity256::MakeUserEntries(settings.UserPassword, FKey, entries);
  }
  const std::string& owner =
      settings.OwnerPassword.empty() ? settings.UserPassword : settings.OwnerPassword;
  // Must come after U is filled in, since the revision 6 owner hash also covers the U entry.
  StandardSecurity256::MakeOwnerEntries(owner, FKey, entries);
  FO = entries.O;
  FU = entries.U;
  FOE = entries.OE;
  FUE = entries.UE;
  FPerms = StandardSecurity256::MakePerms(FKey, FP, FEncryptMetadata);
}

int TkvEncrypt::Version() const {
  switch (FLevel) {
    case TkvPDFEncryptionLevel::el40Bit:
      return 1;
    case TkvPDFEncryptionLevel::el128Bit:
      return 2;
    case TkvPDFEncryptionLevel::elAES128Bit:
      return 4;
    case TkvPDFEncryptionLevel::elAES256Bit:
      return 5;
  }
  return 2;
}

int TkvEncrypt::Revision() const {
  switch (FLevel) {
    case TkvPDFEncryptionLevel::el40Bit:
      return 2;
    case TkvPDFEncryptionLevel::el128Bit:
      return 3;
    case TkvPDFEncryptionLevel::elAES128Bit:
      return 4;
    case TkvPDFEncryptionLevel::elAES256Bit:
      return 6;
  }
  return 3;
}

TkvCryptMethod TkvEncrypt::Method() const {
  return MethodOfLevel(FLevel);
}

int32_t TkvEncrypt::PFromPermissions(TkvUserPermissions permissions, bool revision3) {
  // Permission values are bit numbers in the set, not P bits: AllowCopy is bit 0 here but adds 16
  // to P.
  auto granted = [permissions](TkvUserPermissionsType p) { return (permissions >> p & 1) != 0; };
  // 16-bit starting values extended with their sign: every bit above bit 16 is set.
  int32_t p = static_cast<int16_t>(revision3 ? 0xF0C0 : 0xFFC0);
  // The added bits are all clear in the starting value, so adding equals setting them. With every
  // permission at revision 3, -3904 + 3900 gives -4, where only the two lowest bits are clear.
  if (granted(AllowPrint)) p += 4;
  if (granted(AllowModify)) p += 8;
  if (granted(AllowCopy)) p += 16;
  if (granted(AllowAnnotation)) p += 32;
  if (revision3) {
    if (granted(AllowFormFill)) p += 256;
    if (granted(AllowAccessibility)) p += 512;
    if (granted(AllowDocAssembly)) p += 1024;
    // High-resolution printing counts only together with plain printing.
    if (granted(AllowHighResPrint) && granted(AllowPrint)) p += 2048;
  }
  return p;
}

std::string TkvEncrypt::EncryptBytes(std::string data) const {
  return EncryptBytes(Method(), FKey, FObjNum, FGenNum, std::move(data));
}

std::string TkvEncrypt::EncryptBytes(TkvCryptMethod method, const std::string& fileKey,
                                     int32_t objNum, int32_t genNum, std::string data) {
  switch (method) {
    case TkvCryptMethod::cmNone:
      return data;
    case TkvCryptMethod::cmAESV2:
      return TkvAES::EncryptObject(StandardSecurity::ObjectKey(fileKey, objNum, genNum, true),
                                   SecureRandom::Bytes(TkvAES::kBlockSize), data);
    // AES-256 uses the file key directly, so the object numbers have no effect here.
    case TkvCryptMethod::cmAESV3:
      return TkvAES::EncryptObject(fileKey, SecureRandom::Bytes(TkvAES::kBlockSize), data);
    default:
      return StandardSecurity::Rc4(StandardSecurity::ObjectKey(fileKey, objNum, genNum),
                                   std::move(data));
  }
}

int TkvEncrypt::Encode(const uint8_t* data, int count) {
  if (!FTarget || count < 0) return 0;
  // For AES the cipher text starts with its initialisation vector, so the result can be larger
  // than count.
  std::string cipher =
      EncryptBytes(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(count)));
  FTarget->Reset();
  return FTarget->WriteString(cipher);
}

int TkvEncrypt::EncodeTo(TkvStream* target, int count) {
  if (!FSource || !target || count < 0) return 0;
  try {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    int got = FSource->ReadBuffer(bytes.data(), count);
    // Takes only the bytes really read, so the zero-filled rest of the buffer is not encrypted as
    // data.
    std::string cipher = EncryptBytes(std::string(bytes.begin(), bytes.begin() + got));
    target->WriteString(cipher);
    return count;
  } catch (const std::exception&) {
    return 0;
  }
}
