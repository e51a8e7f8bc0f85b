#include "filters/StandardSecurity.h"

#include <algorithm>
#include <span>

#include "filters/MD5.h"
#include "filters/RC4.h"

namespace StandardSecurity {

namespace {

constexpr int kExtraRounds = 50;
constexpr int kXorRounds = 20;

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string AsString(const TkvMD5::TDigest& digest, size_t count = 16) {
  return std::string(reinterpret_cast<const char*>(digest.data()), std::min<size_t>(count, 16));
}

// The extra MD5 rounds of revision 3 over the first keyBytes bytes of digest.
std::string Strengthen(std::string digest, int keyBytes) {
  for (int i = 0; i < kExtraRounds; ++i) {
    digest = AsString(TkvMD5::Digest(std::string_view(digest).substr(0, keyBytes)));
  }
  return digest;
}

std::string XorKey(std::string_view key, int i) {
  std::string out(key);
  for (char& c : out) c = static_cast<char>(c ^ i);
  return out;
}

}  // namespace

const std::string& Padding() {
  static const std::string kPadding(
      "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
      "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A",
      32);
  return kPadding;
}

std::string Pad(std::string_view password) {
  std::string padded(password.substr(0, 32));
  padded += Padding().substr(0, 32 - padded.size());
  return padded;
}

std::string PBytes(int32_t p) {
  auto value = static_cast<uint32_t>(p);
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

std::string Rc4(std::string_view key, std::string data) {
  TkvRC4::Apply(AsBytes(key), {reinterpret_cast<uint8_t*>(data.data()), data.size()});
  return data;
}

std::string Rc4Rounds(std::string_view key, std::string data, bool revision3, bool decrypting) {
  if (!revision3) return Rc4(key, std::move(data));
  for (int round = 0; round < kXorRounds; ++round) {
    int i = decrypting ? kXorRounds - 1 - round : round;
    data = Rc4(XorKey(key, i), std::move(data));
  }
  return data;
}

std::string DocumentKey(std::string_view paddedUser, std::string_view o, int32_t p,
                        std::string_view fileId, int keyBytes, bool revision3, bool plainMetadata) {
  TkvMD5 md5;
  md5.Update(paddedUser);
  md5.Update(o);
  md5.Update(PBytes(p));
  md5.Update(fileId);
  if (plainMetadata) md5.Update(std::string_view("\xFF\xFF\xFF\xFF", 4));
  std::string digest = AsString(md5.Final());
  if (revision3) digest = Strengthen(digest, keyBytes);
  return digest.substr(0, static_cast<size_t>(keyBytes));
}

std::string OwnerKey(std::string_view ownerPassword, int keyBytes, bool revision3) {
  std::string digest = AsString(TkvMD5::Digest(Pad(ownerPassword)));
  if (revision3) digest = Strengthen(digest, keyBytes);
  return digest.substr(0, static_cast<size_t>(keyBytes));
}

std::string ComputeO(std::string_view ownerPassword, std::string_view userPassword, int keyBytes,
                     bool revision3) {
  std::string_view owner = ownerPassword.empty() ? userPassword : ownerPassword;
  return Rc4Rounds(OwnerKey(owner, keyBytes, revision3), Pad(userPassword), revision3, false);
}

std::string ComputeU(std::string_view key, std::string_view fileId, bool revision3) {
  if (!revision3) return Rc4(key, Padding());
  TkvMD5 md5;
  md5.Update(Padding());
  md5.Update(fileId);
  return Rc4Rounds(key, AsString(md5.Final()), true, false) + std::string(16, '\0');
}

bool MatchesU(std::string_view key, std::string_view u, std::string_view fileId, bool revision3) {
  if (!revision3) return u.size() >= 32 && Rc4(key, std::string(u.substr(0, 32))) == Padding();
  if (u.size() < 16) return false;
  std::string opened = Rc4Rounds(key, std::string(u.substr(0, 16)), true, true);
  TkvMD5 md5;
  md5.Update(Padding());
  md5.Update(fileId);
  return opened == AsString(md5.Final());
}

std::string ObjectKey(std::string_view documentKey, int32_t objNum, int32_t genNum, bool aes) {
  TkvMD5 md5;
  md5.Update(documentKey);
  char suffix[5] = {static_cast<char>(objNum), static_cast<char>(objNum >> 8),
                    static_cast<char>(objNum >> 16), static_cast<char>(genNum),
                    static_cast<char>(genNum >> 8)};
  md5.Update(std::string_view(suffix, 5));
  if (aes) md5.Update("sAlT");
  return AsString(md5.Final(), std::min<size_t>(documentKey.size() + 5, 16));
}

}  // namespace StandardSecurity
