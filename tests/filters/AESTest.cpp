// AES and SHA-2 through libcrypto, the AES-256 password algorithms, and AES object data
// through the security handler.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "filters/AES.h"
#include "filters/CryptStream.h"
#include "filters/Decrypt.h"
#include "filters/Encrypt.h"
#include "filters/SHA2.h"
#include "filters/StandardSecurity256.h"
#include "streams/StreamExceptions.h"

namespace {

std::string FromHex(std::string_view hex) {
  std::string out;
  // Written as i + 1 so that an empty string does not wrap below zero and an odd last digit is
  // dropped. Each pair becomes one byte, "2b" giving 43; a pair that is not hexadecimal makes
  // std::stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

std::string ToHex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: a plain char above 0x7F may be negative, and the shift would then
  // index before the start of digits. The byte 0x9E gives "9" and "e".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TkvEncryptionSettings WritingSettings(TkvPDFEncryptionLevel level, const std::string& owner,
                                      const std::string& user) {
  TkvEncryptionSettings settings;
  settings.Enabled = true;
  settings.Level = level;
  settings.OwnerPassword = owner;
  settings.UserPassword = user;
  // Everything is allowed by default; a test about permissions overwrites this field before it
  // encrypts.
  settings.UserPermissions = kAllPermissions;
  return settings;
}

// The settings a document reads back from what the encrypting side made.
TkvEncryptionSettings ReadingSettings(const TkvEncrypt& made) {
  TkvEncryptionSettings settings;
  settings.Level = made.Level();
  // On the reading side these two fields carry the /O and /U entries, not passwords as in
  // WritingSettings. They go in between parentheses, as PDF literal strings are written, while the
  // later entries go in bare.
  settings.OwnerPassword = "(" + made.O() + ")";
  settings.UserPassword = "(" + made.U() + ")";
  settings.PValue = made.P();
  settings.FileID = made.FileID();
  settings.Revision = made.Revision();
  settings.EncryptMetadata = made.EncryptMetadata();
  // The encryptor has a single method, so strings and streams share it here although a document
  // may name them separately.
  settings.StringMethod = settings.StreamMethod = made.Method();
  settings.OwnerKeyEntry = made.OE();
  settings.UserKeyEntry = made.UE();
  settings.Perms = made.Perms();
  return settings;
}

constexpr TkvPDFEncryptionLevel kAES128 = TkvPDFEncryptionLevel::elAES128Bit;
constexpr TkvPDFEncryptionLevel kAES256 = TkvPDFEncryptionLevel::elAES256Bit;

}  // namespace

TEST(AESTest, PublishedVectors) {
  // NIST SP 800-38A, F.2.1 and F.2.5 (first blocks), and FIPS 180-2 "abc".
  std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
  std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  std::string key128 = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  std::string key256 = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  // EncryptBlocks chains from the given vector and adds no padding, so one block in gives one
  // block out, which is what the published values need. The same plain text is used with both key
  // lengths.
  EXPECT_EQ(ToHex(TkvAES::EncryptBlocks(key128, iv, plain)), "7649abac8119b246cee98e9b12e9197d");
  EXPECT_EQ(ToHex(TkvAES::EncryptBlocks(key256, iv, plain)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
  EXPECT_EQ(TkvAES::DecryptBlocks(key128, iv, FromHex("7649abac8119b246cee98e9b12e9197d")), plain);
  // The single-block pair takes no vector, so it is checked against itself.
  EXPECT_EQ(TkvAES::DecryptBlock(key128, TkvAES::EncryptBlock(key128, plain)), plain);
  EXPECT_EQ(ToHex(TkvSHA2::Sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(TkvSHA2::Sha384("abc").size(), 48u);
  // Compares the first eight bytes of the digest, which are 16 hexadecimal digits.
  EXPECT_EQ(ToHex(TkvSHA2::Sha512("abc")).substr(0, 16), "ddaf35a193617aba");
  // The data is long enough for a vector and one block, so the five-byte key is the only thing to
  // refuse.
  EXPECT_THROW(TkvAES::DecryptObject("short", std::string(32, 'x')), ExInvalidKeyLen);
}

TEST(AESTest, ObjectDataRoundTripsAndToleratesDamage) {
  std::string key(16, 'k'), iv(16, 'i');
  for (std::string plain :
       {std::string(), std::string("x"), std::string(16, 'b'), std::string(100, 'c')}) {
    std::string stored = TkvAES::EncryptObject(key, iv, plain);
    // The first 16 bytes are the vector, and padding adds 1 to 16 bytes. An empty text is stored
    // as 32 bytes, 16 bytes as 48 because a full block of padding follows, and 100 bytes as 128.
    EXPECT_EQ(stored.size(), 16 + (plain.size() / 16 + 1) * 16) << "always padded";
    EXPECT_EQ(TkvAES::DecryptObject(key, stored), plain);
    EXPECT_EQ(TkvAES::DecryptObject(key, stored + "xyz"), plain) << "a partial block is dropped";
  }
  EXPECT_EQ(TkvAES::DecryptObject(key, "only an iv"), "") << "shorter than the vector";
  // EncryptBlocks returns neither vector nor padding, so the vector is put in front by hand below.
  // The last plain byte is 0x20, or 32, too large to be a padding count.
  std::string unpadded = TkvAES::EncryptBlocks(key, iv, std::string(16, '\x20'));
  EXPECT_EQ(TkvAES::DecryptObject(key, iv + unpadded), std::string(16, '\x20'))
      << "a padding byte outside 1..16 leaves the block whole";
}

TEST(AESTest, Revision6EntriesOpenWithTheirPasswordsOnly) {
  std::string fileKey(32, '\x5A');
  StandardSecurity256::Entries entries;
  // The user entries have to be made first: the owner's hash takes in U, which is also why
  // OwnerFileKey is given entries.U.
  StandardSecurity256::MakeUserEntries("user", fileKey, entries);
  StandardSecurity256::MakeOwnerEntries("owner", fileKey, entries);
  ASSERT_EQ(entries.U.size(), StandardSecurity256::kEntryLength);
  ASSERT_EQ(entries.O.size(), StandardSecurity256::kEntryLength);
  EXPECT_EQ(StandardSecurity256::UserFileKey("user", entries.U, entries.UE, 6), fileKey);
  EXPECT_EQ(StandardSecurity256::OwnerFileKey("owner", entries.O, entries.OE, entries.U, 6),
            fileKey);
  // A password that does not match gives an empty key instead of an exception, and neither
  // password opens the other's entries.
  EXPECT_EQ(StandardSecurity256::UserFileKey("owner", entries.U, entries.UE, 6), "");
  EXPECT_EQ(StandardSecurity256::OwnerFileKey("user", entries.O, entries.OE, entries.U, 6), "");
  EXPECT_EQ(StandardSecurity256::UserFileKey("user", entries.U.substr(0, 40), entries.UE, 6), "")
      << "a short entry";

  // A negative value shows that the sign survives being sealed and read back as 32 bits.
  std::string perms = StandardSecurity256::MakePerms(fileKey, -3904, false);
  int32_t p = 0;
  ASSERT_TRUE(StandardSecurity256::SealedP(fileKey, perms, p));
  EXPECT_EQ(p, -3904);
  // The sealed block can be told from garbage after decryption, so a wrong key is reported as
  // false and does not yield a random permission value.
  EXPECT_FALSE(StandardSecurity256::SealedP(std::string(32, 'x'), perms, p)) << "another key";
}

TEST(AESTest, Revision5HashIsOneSha256AndPasswordsAreCut) {
  // Revision 5 hashes the password, the salt and the user entry, here empty, once. Revision 6 goes
  // through further rounds, so the same input must give another result.
  EXPECT_EQ(StandardSecurity256::Hash("pw", "saltsalt", "", 5), TkvSHA2::Sha256("pwsaltsalt"));
  EXPECT_NE(StandardSecurity256::Hash("pw", "saltsalt", "", 6), TkvSHA2::Sha256("pwsaltsalt"));
  // Only the first 127 bytes of a password count, so the 200-byte one and its first 127 bytes hash
  // alike.
  std::string longPassword(200, 'p');
  EXPECT_EQ(StandardSecurity256::Hash(longPassword, "s", "", 6),
            StandardSecurity256::Hash(longPassword.substr(0, 127), "s", "", 6));
}

TEST(AESTest, SealedPermissionsWinOverAnEditedP) {
  TkvEncryptionSettings writing = WritingSettings(kAES256, "owner", "user");
  writing.UserPermissions = 0;
  TkvEncrypt made(nullptr, 0, 0, writing, "doc");
  TkvEncryptionSettings reading = ReadingSettings(made);
  reading.PValue = -1;  // every permission, if the plain entry were trusted
  TkvDecrypt decrypt(nullptr, 0, 0, reading);
  // Authenticate writes what it grants into the settings passed to it. A copy keeps that apart
  // from the settings the decryptor was built with.
  TkvEncryptionSettings granted = reading;
  ASSERT_TRUE(decrypt.Authenticate(granted, "user"));
  // The 0 comes from the block sealed with the file key, which overrides the edited -1.
  EXPECT_EQ(granted.UserPermissions, 0);
}

class AESObjectTest : public testing::TestWithParam<TkvPDFEncryptionLevel> {};

TEST_P(AESObjectTest, CryptStreamsDecryptWhatTheEncryptorWrote) {
  // The object and generation numbers, 12 and 3, have to be repeated wherever this data is
  // decrypted, because AES-128 mixes them into the key.
  TkvEncrypt made(nullptr, 12, 3, WritingSettings(GetParam(), "o", "u"), "x");
  std::string plain = "BT /F1 12 Tf (Hello) Tj ET";
  std::string cipher = made.EncryptBytes(plain);
  EXPECT_NE(made.EncryptBytes(plain), cipher) << "a fresh vector for every object";
  // The 26 bytes of text take two padded blocks, and the vector adds a third, 48 bytes in all.
  EXPECT_EQ(cipher.size() % 16, 0u);

  TkvEncryptionSettings reading = ReadingSettings(made);
  TestSupport::MemoryFile file(cipher);
  auto stream =
      TkvRefPtr<TkvCryptStream>::Adopt(new TkvCryptStream(file.Stream(), 12, 3, reading, ""));
  TkvEncryptionSettings granted = reading;
  // Has to succeed before the stream is read, since the password is what yields the document key.
  ASSERT_TRUE(stream->Authenticate(granted, "u"));
  EXPECT_EQ(TestSupport::ReadAllChars(*stream), plain);

  std::string key = stream->Decryptor().DocumentKey();
  // The static form starts from the document key and works out the object's own key where the
  // method calls for one. With cmNone it hands the data back as it came.
  EXPECT_EQ(TkvDecrypt::DecryptBytes(made.Method(), key, 12, 3, cipher), plain);
  EXPECT_EQ(TkvDecrypt::DecryptBytes(TkvCryptMethod::cmNone, key, 12, 3, plain), plain);
  if (GetParam() == kAES128) {
    // Only the object number differs from the successful call, so the failure can come from
    // nothing but the derived key.
    EXPECT_NE(TkvDecrypt::DecryptBytes(made.Method(), key, 13, 3, cipher), plain)
        << "AES-128 objects have their own keys";
  } else {
    EXPECT_EQ(TkvDecrypt::DecryptBytes(made.Method(), key, 13, 3, cipher), plain)
        << "AES-256 uses the file key for every object";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, AESObjectTest, testing::Values(kAES128, kAES256));

TEST(AESTest, WhatTheEncryptorRecordsForTheWriter) {
  struct Case {
    TkvPDFEncryptionLevel Level;
    int Version, Revision, LengthBits;
    TkvCryptMethod Method;
  };
  for (Case c : {Case{TkvPDFEncryptionLevel::el40Bit, 1, 2, 40, TkvCryptMethod::cmRC4},
                 Case{TkvPDFEncryptionLevel::el128Bit, 2, 3, 128, TkvCryptMethod::cmRC4},
                 Case{kAES128, 4, 4, 128, TkvCryptMethod::cmAESV2},
                 Case{kAES256, 5, 6, 256, TkvCryptMethod::cmAESV3}}) {
    TkvEncrypt made(nullptr, 0, 0, WritingSettings(c.Level, "o", "u"), "x");
    EXPECT_EQ(made.Version(), c.Version);
    EXPECT_EQ(made.Revision(), c.Revision);
    EXPECT_EQ(made.LengthBits(), c.LengthBits);
    EXPECT_EQ(made.Method(), c.Method);
    // Only AES-256 stores the file key encrypted in an entry of its own, 32 bytes for a 32-byte
    // key. The other levels derive the key from the password and leave the entry empty.
    EXPECT_EQ(made.OE().size(), c.Level == kAES256 ? 32u : 0u);
  }
}

TEST(AESTest, MetadataLeftInTheClearChangesTheRevision4Key) {
  TkvEncryptionSettings writing = WritingSettings(kAES128, "o", "u");
  // In revision 4 this flag is part of what the key is hashed from, so reader and writer must
  // agree on it even when there is no metadata.
  writing.EncryptMetadata = false;
  TkvEncrypt clearMetadata(nullptr, 0, 0, writing, "x");
  EXPECT_FALSE(clearMetadata.EncryptMetadata());
  TkvEncryptionSettings reading = ReadingSettings(clearMetadata);
  TkvDecrypt opened(nullptr, 0, 0, reading);
  TkvEncryptionSettings granted = reading;
  ASSERT_TRUE(opened.Authenticate(granted, "u"));
  // Everything else, password included, stays as it was for the successful attempt, so the refusal
  // comes from the flag alone.
  reading.EncryptMetadata = true;
  TkvDecrypt mistaken(nullptr, 0, 0, reading);
  EXPECT_FALSE(mistaken.Authenticate(granted, "u")) << "the key takes the flag in";
}

TEST(AESTest, OwnerOpenedAES256DocumentSavesWithTheSameUserPassword) {
  TkvEncrypt original(nullptr, 0, 0, WritingSettings(kAES256, "owner", "secret"), "x");
  TkvEncryptionSettings reading = ReadingSettings(original);
  TkvDecrypt asOwner(nullptr, 0, 0, reading);
  TkvEncryptionSettings granted = reading;
  ASSERT_TRUE(asOwner.Authenticate(granted, "owner"));
  // The owner password opens the file key, but nothing in an AES-256 document gives back the user
  // password. From here on the encryptor is never handed "secret".
  ASSERT_FALSE(granted.UserPasswordKnown);

  // Before this line the field held the document's /O entry; for writing it must hold a real
  // password again.
  granted.OwnerPassword = "new owner";
  TkvEncrypt saved(nullptr, 0, 0, granted, "x");
  TkvEncryptionSettings reread = ReadingSettings(saved);
  // Each password gets a fresh decryptor and settings, so the second attempt cannot pass on the
  // strength of the first.
  for (std::string password : {"secret", "new owner"}) {
    TkvDecrypt decrypt(nullptr, 0, 0, reread);
    TkvEncryptionSettings grant = reread;
    EXPECT_TRUE(decrypt.Authenticate(grant, password)) << password;
    // The saved document has to keep the old file key: the user entries carried over unlock that
    // key and no other.
    EXPECT_EQ(decrypt.DocumentKey(), asOwner.DocumentKey());
  }
}
