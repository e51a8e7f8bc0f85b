#include "filters/Decrypt.h"

#include <algorithm>
#include <cstring>

#include "base/SecureRandom.h"
#include "filters/StandardSecurity.h"
#include "objects/HexDigits.h"
#include "streams/Stream.h"
#include "streams/StreamExceptions.h"

namespace {

constexpr size_t kEntryLength = 32;
constexpr size_t kGeneratedOwnerLength = 16;

// An O or U entry as the settings carry it: "<hex digits>" or "(bytes)"; at most 32 bytes.
std::string EntryBytes(const std::string& wrapped) {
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
  return bytes.substr(0, kEntryLength);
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
      FKeyBytes(settings.KeyBytes()),
      FFileID(FileIdBytes(settings.FileID)),
      FO(EntryBytes(settings.OwnerPassword)),
      FU(EntryBytes(settings.UserPassword)),
      FP(settings.PValue),
      FObjNum(objNum),
      FGenNum(genNum) {}

bool TkvDecrypt::CheckUserPassword(std::string_view paddedUser) {
  std::string key =
      StandardSecurity::DocumentKey(paddedUser, FO, FP, FFileID, FKeyBytes, Revision3());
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

bool TkvDecrypt::Authenticate(TkvEncryptionSettings& settings, const std::string& password) {
  std::string paddedUser;
  if (CheckOwnerPassword(password, paddedUser)) {
    FIsOwner = true;
    FPermissionBits = kAllPermissions;
    settings.Enabled = true;
    settings.OwnerPassword = password;
    settings.UserPassword = paddedUser;
    settings.UserPermissions = kAllPermissions;
    settings.Level = FLevel;
    settings.KeyLength = FKeyBytes;
    return true;
  }
  if (CheckUserPassword(StandardSecurity::Pad(password))) {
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
    return true;
  }
  return false;
}

std::string TkvDecrypt::DecryptBytes(std::string data) const {
  return StandardSecurity::Rc4(StandardSecurity::ObjectKey(FKey, FObjNum, FGenNum),
                               std::move(data));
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
