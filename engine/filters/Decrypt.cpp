#include "filters/Decrypt.h"

#include <algorithm>
#include <cstring>

#include "base/SecureRandom.h"
#include "filters/AES.h"
#include "filters/StandardSecurity.h"
#include "filters/StandardSecurity256.h"
#include "objects/HexDigits.h"
#include "streams/Stream.h"
#include "streams/StreamExceptions.h"

namespace {

constexpr size_t kEntryLength = 32;
constexpr size_t kGeneratedOwnerLength = 16;

// An O or U entry as the settings carry it: "<hex digits>" or "(bytes)"; at most 32 bytes
// up to revision 4, 48 from revision 5 on.
std::string EntryBytes(const std::string& wrapped, size_t length) {
  std::string bytes;
  if (wrapped.size() >= 2 && wrapped.front() == '<' && wrapped.back() == '>') {
    int high = -1;
    for (char c : std::string_view(wrapped).substr(1, wrapped.size() - 2)) {
      int digit = HexDigitValue(c);
      if (digit < 0) continue;
      if (high < 0) {
        high = digit;
      } else {
        bytes += static_cast<char>(high * 16 + digit);
        high = -1;
      }
    }
  } else if (wrapped.size() >= 2) {
    bytes = wrapped.substr(1, wrapped.size() - 2);
  }
  return bytes.substr(0, length);
}

// The revision the settings stand for: the file's own from revision 5 on, else the one
// the level implies.
int RevisionOf(const TkvEncryptionSettings& settings) {
  switch (settings.Level) {
    case TkvPDFEncryptionLevel::el40Bit:
      return 2;
    case TkvPDFEncryptionLevel::el128Bit:
      return settings.Revision >= 4 ? 4 : 3;
    case TkvPDFEncryptionLevel::elAES128Bit:
      return 4;
    case TkvPDFEncryptionLevel::elAES256Bit:
      return settings.Revision == 5 ? 5 : 6;
  }
  return 3;
}

// The file identifier as bytes: "<hex digits>" for an identifier written in hexadecimal
// (any whole number of bytes), its raw bytes otherwise; empty when there is none.
std::string FileIdBytes(const std::string& id) {
  bool wrapped = id.size() >= 2 && id.front() == '<' && id.back() == '>';
  if (!wrapped) return id;
  std::string_view digits = std::string_view(id).substr(1, id.size() - 2);
  if (digits.size() % 2) throw ExInvalidFileID();
  std::string bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    int high = HexDigitValue(digits[i]), low = HexDigitValue(digits[i + 1]);
    if (high < 0 || low < 0) throw ExInvalidFileID();
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace

TkvDecrypt::TkvDecrypt(TkvStream* source, int32_t objNum, int32_t genNum,
                       const TkvEncryptionSettings& settings)
    : TkvDecode(source),
      FLevel(settings.Level),
      FRevision(RevisionOf(settings)),
      FKeyBytes(settings.KeyBytes()),
      FEncryptMetadata(settings.EncryptMetadata),
      FMethod(MethodOfLevel(settings.Level)),
      FFileID(FileIdBytes(settings.FileID)),
      FO(EntryBytes(settings.OwnerPassword, FRevision >= 5 ? 48 : kEntryLength)),
      FU(EntryBytes(settings.UserPassword, FRevision >= 5 ? 48 : kEntryLength)),
      FOE(settings.OwnerKeyEntry),
      FUE(settings.UserKeyEntry),
      FPerms(settings.Perms),
      FP(settings.PValue),
      FObjNum(objNum),
      FGenNum(genNum) {}

bool TkvDecrypt::CheckUserPassword(std::string_view paddedUser) {
  std::string key = StandardSecurity::DocumentKey(paddedUser, FO, FP, FFileID, FKeyBytes,
                                                  Revision3(), FRevision >= 4 && !FEncryptMetadata);
  if (!StandardSecurity::MatchesU(key, FU, FFileID, Revision3())) return false;
  FKey = key;
  return true;
}

bool TkvDecrypt::CheckOwnerPassword(const std::string& password, std::string& paddedUser) {
  std::string ownerKey = StandardSecurity::OwnerKey(password, FKeyBytes, Revision3());
  paddedUser = StandardSecurity::Rc4Rounds(ownerKey, StandardSecurity::Pad(FO), Revision3(), true);
  return CheckUserPassword(paddedUser);
}

TkvUserPermissions TkvDecrypt::PermissionsFromP() const {
  TkvUserPermissions bits = kAllPermissions;
  auto clearUnless = [&](int pBit, TkvUserPermissionsType permission) {
    if (!(FP >> (pBit - 1) & 1)) bits &= static_cast<TkvUserPermissions>(~(1u << permission));
  };
  clearUnless(3, AllowPrint);
  clearUnless(4, AllowModify);
  clearUnless(5, AllowCopy);
  clearUnless(6, AllowAnnotation);
  if (Revision3()) {
    clearUnless(9, AllowFormFill);
    clearUnless(10, AllowAccessibility);
    clearUnless(11, AllowDocAssembly);
    clearUnless(12, AllowHighResPrint);
  }
  return bits;
}

void TkvDecrypt::GrantOwner(TkvEncryptionSettings& settings, const std::string& password,
                            const std::string& userPassword) {
  FIsOwner = true;
  FPermissionBits = kAllPermissions;
  settings.Enabled = true;
  settings.OwnerPassword = password;
  settings.UserPassword = userPassword;
  settings.UserPermissions = kAllPermissions;
  settings.Level = FLevel;
  settings.KeyLength = FKeyBytes;
}

void TkvDecrypt::GrantUser(TkvEncryptionSettings& settings, const std::string& password) {
  FIsOwner = false;
  FPermissionBits = PermissionsFromP();
  settings.Enabled = true;
  settings.UserPassword = password;
  // The real owner password is unknown: a later save re-encrypts with a random one
  // that nobody can derive from the document.
  settings.OwnerPassword = SecureRandom::Bytes(kGeneratedOwnerLength);
  settings.UserPermissions = FPermissionBits;
  settings.Level = FLevel;
  settings.KeyLength = FKeyBytes;
  settings.OwnerPasswordKnown = false;
}

bool TkvDecrypt::Authenticate(TkvEncryptionSettings& settings, const std::string& password) {
  if (FRevision >= 5) return Authenticate256(settings, password);
  std::string paddedUser;
  if (CheckOwnerPassword(password, paddedUser)) {
    GrantOwner(settings, password, paddedUser);
    return true;
  }
  if (CheckUserPassword(StandardSecurity::Pad(password))) {
    GrantUser(settings, password);
    return true;
  }
  return false;
}

bool TkvDecrypt::Authenticate256(TkvEncryptionSettings& settings, const std::string& password) {
  std::string key = StandardSecurity256::OwnerFileKey(password, FO, FOE, FU, FRevision);
  if (!key.empty()) {
    FKey = key;
    // The user password cannot be recovered from the owner's entries: a save keeps the
    // user's entries and the file key instead.
    GrantOwner(settings, password, "");
    settings.UserPasswordKnown = false;
    settings.UserEntry = FU;
    settings.UserKeyEntry = FUE;
    settings.FileKey = FKey;
    return true;
  }
  key = StandardSecurity256::UserFileKey(password, FU, FUE, FRevision);
  if (key.empty()) return false;
  FKey = key;
  // The sealed permissions win over a P entry that may have been edited.
  StandardSecurity256::SealedP(FKey, FPerms, FP);
  GrantUser(settings, password);
  return true;
}

std::string TkvDecrypt::DecryptBytes(std::string data) const {
  return DecryptBytes(FMethod, FKey, FObjNum, FGenNum, std::move(data));
}

std::string TkvDecrypt::DecryptBytes(TkvCryptMethod method, const std::string& documentKey,
                                     int32_t objNum, int32_t genNum, std::string data) {
  switch (method) {
    case TkvCryptMethod::cmNone:
      return data;
    case TkvCryptMethod::cmRC4:
      return StandardSecurity::Rc4(StandardSecurity::ObjectKey(documentKey, objNum, genNum),
                                   std::move(data));
    case TkvCryptMethod::cmAESV2:
      return TkvAES::DecryptObject(StandardSecurity::ObjectKey(documentKey, objNum, genNum, true),
                                   data);
    case TkvCryptMethod::cmAESV3:
      return TkvAES::DecryptObject(documentKey, data);
  }
  return data;
}

void TkvDecrypt::Reset() {
  std::string data;
  if (FSource) {
    FSource->Reset();
    uint8_t chunk[4096];
    for (int got; (got = FSource->ReadBuffer(chunk, sizeof chunk)) > 0;) {
      data.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(got));
    }
  } else {
    data = FText;
  }
  FPlain = DecryptBytes(std::move(data));
  FPos = 0;
}

int TkvDecrypt::PeekChar() {
  return FPos < FPlain.size() ? static_cast<uint8_t>(FPlain[FPos]) : -1;
}

int TkvDecrypt::GetChar() {
  return FPos < FPlain.size() ? static_cast<uint8_t>(FPlain[FPos++]) : -1;
}

int TkvDecrypt::Read(uint8_t* bytes, int count) {
  size_t n = std::min(FPlain.size() - FPos, static_cast<size_t>(std::max(count, 0)));
  std::memcpy(bytes, FPlain.data() + FPos, n);
  FPos += n;
  return static_cast<int>(n);
}
