#include "filters/StandardSecurity256.h"

#include "base/SecureRandom.h"
#include "filters/AES.h"
#include "filters/SHA2.h"

namespace StandardSecurity256 {

namespace {

constexpr size_t kMaxPasswordBytes = 127;
constexpr int kMinRounds = 64;
constexpr size_t kRepeats = 64;
const std::string kZeroIV(TkvAES::kBlockSize, '\0');

std::string_view ValidationSalt(std::string_view entry) {
  return entry.substr(kHashLength, kSaltLength);
}

std::string_view KeySalt(std::string_view entry) {
  return entry.substr(kHashLength + kSaltLength, kSaltLength);
}

// The sum of the first 16 bytes modulo 3 (the 128-bit big-endian number modulo 3).
int Selector(std::string_view block) {
  int sum = 0;
  for (size_t i = 0; i < 16; ++i) sum += static_cast<unsigned char>(block[i]);
  return sum % 3;
}

std::string IteratedHash(std::string_view password, std::string_view salt,
                         std::string_view userEntry) {
  std::string k =
      TkvSHA2::Sha256(std::string(password) + std::string(salt) + std::string(userEntry));
  std::string e;
  for (int round = 0; round < kMinRounds || static_cast<unsigned char>(e.back()) > round - 32;
       ++round) {
    std::string block = std::string(password) + k + std::string(userEntry);
    std::string k1;
    k1.reserve(block.size() * kRepeats);
    for (size_t i = 0; i < kRepeats; ++i) k1 += block;
    e = TkvAES::EncryptBlocks(std::string_view(k).substr(0, 16), std::string_view(k).substr(16, 16),
                              k1);
    switch (Selector(e)) {
      case 0:
        k = TkvSHA2::Sha256(e);
        break;
      case 1:
        k = TkvSHA2::Sha384(e);
        break;
      default:
        k = TkvSHA2::Sha512(e);
        break;
    }
  }
  return k.substr(0, kHashLength);
}

// The file key opened from an encrypted-key entry (UE or OE) with the key-salt hash.
std::string OpenFileKey(std::string_view intermediate, std::string_view encryptedKey) {
  if (encryptedKey.size() < kFileKeyLength) return {};
  return TkvAES::DecryptBlocks(intermediate, kZeroIV, encryptedKey.substr(0, kFileKeyLength));
}

}  // namespace

std::string_view Truncate(std::string_view password) {
  return password.substr(0, kMaxPasswordBytes);
}

std::string Hash(std::string_view password, std::string_view salt, std::string_view userEntry,
                 int revision) {
  password = Truncate(password);
  if (revision < 6) {
    return TkvSHA2::Sha256(std::string(password) + std::string(salt) + std::string(userEntry));
  }
  return IteratedHash(password, salt, userEntry);
}

std::string UserFileKey(std::string_view password, std::string_view u, std::string_view ue,
                        int revision) {
  if (u.size() < kEntryLength) return {};
  if (Hash(password, ValidationSalt(u), {}, revision) != u.substr(0, kHashLength)) return {};
  return OpenFileKey(Hash(password, KeySalt(u), {}, revision), ue);
}

std::string OwnerFileKey(std::string_view password, std::string_view o, std::string_view oe,
                         std::string_view u, int revision) {
  if (o.size() < kEntryLength || u.size() < kEntryLength) return {};
  u = u.substr(0, kEntryLength);
  if (Hash(password, ValidationSalt(o), u, revision) != o.substr(0, kHashLength)) return {};
  return OpenFileKey(Hash(password, KeySalt(o), u, revision), oe);
}

bool SealedP(std::string_view fileKey, std::string_view perms, int32_t& p) {
  if (perms.size() < TkvAES::kBlockSize || fileKey.size() != kFileKeyLength) return false;
  std::string opened = TkvAES::DecryptBlock(fileKey, perms);
  if (opened.substr(9, 3) != "adb") return false;
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(opened[i]);
  p = static_cast<int32_t>(value);
  return true;
}

void MakeUserEntries(std::string_view userPassword, std::string_view fileKey, Entries& entries) {
  std::string salts = SecureRandom::Bytes(2 * kSaltLength);
  std::string validation = salts.substr(0, kSaltLength), keySalt = salts.substr(kSaltLength);
  entries.U = Hash(userPassword, validation, {}, 6) + validation + keySalt;
  entries.UE = TkvAES::EncryptBlocks(Hash(userPassword, keySalt, {}, 6), kZeroIV, fileKey);
}

void MakeOwnerEntries(std::string_view ownerPassword, std::string_view fileKey, Entries& entries) {
  std::string salts = SecureRandom::Bytes(2 * kSaltLength);
  std::string validation = salts.substr(0, kSaltLength), keySalt = salts.substr(kSaltLength);
  entries.O = Hash(ownerPassword, validation, entries.U, 6) + validation + keySalt;
  entries.OE = TkvAES::EncryptBlocks(Hash(ownerPassword, keySalt, entries.U, 6), kZeroIV, fileKey);
}

std::string MakePerms(std::string_view fileKey, int32_t p, bool encryptMetadata) {
  std::string block(16, '\xFF');
  auto value = static_cast<uint32_t>(p);
  for (int i = 0; i < 4; ++i) block[static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  block[8] = encryptMetadata ? 'T' : 'F';
  block.replace(9, 3, "adb");
  block.replace(12, 4, SecureRandom::Bytes(4));
  return TkvAES::EncryptBlock(fileKey, block);
}

}  // namespace StandardSecurity256
