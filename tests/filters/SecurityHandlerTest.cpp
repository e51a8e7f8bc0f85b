// The standard security handler: keys, passwords, permissions, and the encrypting side.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "filters/CryptStream.h"
#include "filters/Decrypt.h"
#include "filters/Encrypt.h"
#include "filters/MD5.h"
#include "filters/StandardSecurity.h"
#include "streams/StreamExceptions.h"

namespace {

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Settings as a document reads them from an /Encrypt dictionary made by our own encrypting
// side: the round trip of the two sides.
TkvEncryptionSettings ReadingSettings(const TkvEncrypt& made, bool hexId = true) {
  TkvEncryptionSettings settings;
  settings.Level = made.Level();
  settings.KeyLength = made.KeyBytes();
  settings.OwnerPassword = "<" + Hex(made.O()) + ">";
  settings.UserPassword = "(" + made.U() + ")";
  settings.PValue = made.P();
  settings.FileID = hexId ? "<" + Hex(made.FileID()) + ">" : made.FileID();
  settings.Revision = made.Revision();
  settings.EncryptMetadata = made.EncryptMetadata();
  settings.StringMethod = settings.StreamMethod = made.Method();
  settings.OwnerKeyEntry = made.OE();
  settings.UserKeyEntry = made.UE();
  settings.Perms = made.Perms();
  return settings;
}

TkvEncryptionSettings WritingSettings(TkvPDFEncryptionLevel level, const std::string& owner,
                                      const std::string& user, TkvUserPermissions permissions) {
  TkvEncryptionSettings settings;
  settings.Enabled = true;
  settings.Level = level;
  settings.OwnerPassword = owner;
  settings.UserPassword = user;
  settings.UserPermissions = permissions;
  return settings;
}

constexpr TkvPDFEncryptionLevel k40 = TkvPDFEncryptionLevel::el40Bit;
constexpr TkvPDFEncryptionLevel k128 = TkvPDFEncryptionLevel::el128Bit;
constexpr TkvPDFEncryptionLevel kAES128 = TkvPDFEncryptionLevel::elAES128Bit;
constexpr TkvPDFEncryptionLevel kAES256 = TkvPDFEncryptionLevel::elAES256Bit;

}  // namespace

TEST(SecurityHandlerTest, ObjectKeyIsTheStandardDigest) {
  std::string key(16, '\x42');
  std::string expected =
      std::string(reinterpret_cast<const char*>(
                      TkvMD5::Digest(key + std::string("\x07\x00\x00\x00\x00", 5)).data()),
                  16);
  EXPECT_EQ(StandardSecurity::ObjectKey(key, 7, 0), expected);
  EXPECT_EQ(StandardSecurity::ObjectKey(std::string(5, 'k'), 7, 0).size(), 10u);
}

TEST(SecurityHandlerTest, PaddingAndPBytes) {
  EXPECT_EQ(StandardSecurity::Pad(""), StandardSecurity::Padding());
  EXPECT_EQ(StandardSecurity::Pad("ab").substr(0, 4), std::string("ab\x28\xBF", 4));
  EXPECT_EQ(StandardSecurity::Pad(std::string(40, 'x')), std::string(32, 'x'));
  EXPECT_EQ(StandardSecurity::PBytes(-4), std::string("\xFC\xFF\xFF\xFF", 4));
  EXPECT_EQ(StandardSecurity::PBytes(0x12345678), std::string("\x78\x56\x34\x12", 4));
}

struct PasswordCase {
  TkvPDFEncryptionLevel Level;
  std::string Owner, User;
};

class PasswordTest : public testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordTest, BothPasswordsOpenAndOthersDoNot) {
  const PasswordCase& c = GetParam();
  TkvEncrypt made(nullptr, 0, 0, WritingSettings(c.Level, c.Owner, c.User, kAllPermissions), "D:1");
  for (bool hexId : {true, false}) {
    TkvEncryptionSettings reading = ReadingSettings(made, hexId);

    TkvDecrypt asUser(nullptr, 0, 0, reading);
    TkvEncryptionSettings userGrant = reading;
    ASSERT_TRUE(asUser.Authenticate(userGrant, c.User));
    if (c.Owner.empty()) {
      EXPECT_TRUE(asUser.IsOwner()) << "without an owner password the user password is both";
    } else {
      EXPECT_FALSE(asUser.IsOwner());
      EXPECT_EQ(userGrant.UserPassword, c.User);
      EXPECT_FALSE(userGrant.OwnerPasswordKnown);
      EXPECT_EQ(userGrant.OwnerPassword.size(), 16u) << "a generated owner password";
    }

    TkvDecrypt asOwner(nullptr, 0, 0, reading);
    TkvEncryptionSettings ownerGrant = reading;
    ASSERT_TRUE(asOwner.Authenticate(ownerGrant, c.Owner.empty() ? c.User : c.Owner));
    EXPECT_TRUE(asOwner.IsOwner());
    EXPECT_EQ(ownerGrant.UserPermissions, kAllPermissions);
    if (c.Level == kAES256) {
      EXPECT_FALSE(ownerGrant.UserPasswordKnown) << "AES-256 entries do not reveal it";
    } else {
      EXPECT_EQ(ownerGrant.UserPassword, StandardSecurity::Pad(c.User))
          << "the padded user password";
    }
    EXPECT_EQ(asOwner.DocumentKey(), asUser.DocumentKey());

    TkvDecrypt wrong(nullptr, 0, 0, reading);
    TkvEncryptionSettings untouched = reading;
    EXPECT_FALSE(wrong.Authenticate(untouched, "not the password"));
    EXPECT_EQ(untouched.OwnerPassword, reading.OwnerPassword);
  }
}

const char* LevelName(TkvPDFEncryptionLevel level) {
  switch (level) {
    case k40:
      return "RC4 40 bits";
    case k128:
      return "RC4 128 bits";
    case kAES128:
      return "AES 128 bits";
    default:
      return "AES 256 bits";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PasswordTest,
    testing::Values(PasswordCase{k40, "owner", ""}, PasswordCase{k40, "owner", "user"},
                    PasswordCase{k128, "owner", ""}, PasswordCase{k128, "owner", "user"},
                    PasswordCase{k128, "", "same"}, PasswordCase{kAES128, "owner", "user"},
                    PasswordCase{kAES128, "", "same"}, PasswordCase{kAES256, "owner", ""},
                    PasswordCase{kAES256, "owner", "user"}, PasswordCase{kAES256, "", "same"}),
    [](const auto& info) {
      const PasswordCase& c = info.param;
      return TestSupport::CaseName(
          info.index, std::string(LevelName(c.Level)) + " owner " + c.Owner + " user " + c.User);
    });

TEST(SecurityHandlerTest, TwoOwnerPasswordsGiveDifferentEntries) {
  TkvEncrypt a(nullptr, 0, 0, WritingSettings(k128, "one", "u", 0), "x");
  TkvEncrypt b(nullptr, 0, 0, WritingSettings(k128, "two", "u", 0), "x");
  EXPECT_NE(a.O(), b.O());
  EXPECT_EQ(a.FileID(), b.FileID()) << "the identifier depends on the document text only";
  EXPECT_EQ(a.U().size(), 32u);
  EXPECT_EQ(a.U().substr(16), std::string(16, '\0'));
}

TEST(SecurityHandlerTest, PermissionsFromP) {
  struct Case {
    TkvPDFEncryptionLevel Level;
    int32_t P;
    TkvUserPermissions Expected;
  };
  for (Case c : {Case{k128, -1028, static_cast<TkvUserPermissions>(~(1u << AllowDocAssembly))},
                 Case{k128, -3904, 0}, Case{k40, -4, kAllPermissions}, Case{k40, -64, 0xF0},
                 Case{k128, -1, kAllPermissions}}) {
    TkvEncrypt made(nullptr, 0, 0, WritingSettings(c.Level, "o", "u", 0), "x");
    TkvEncryptionSettings reading = ReadingSettings(made);
    reading.PValue = c.P;  // P enters the key, so the entries are made again for it
    std::string key = StandardSecurity::DocumentKey(
        StandardSecurity::Pad("u"), made.O(), c.P, made.FileID(), made.KeyBytes(), c.Level == k128);
    reading.UserPassword =
        "<" + Hex(StandardSecurity::ComputeU(key, made.FileID(), c.Level == k128)) + ">";
    TkvDecrypt decrypt(nullptr, 0, 0, reading);
    TkvEncryptionSettings granted = reading;
    ASSERT_TRUE(decrypt.Authenticate(granted, "u")) << c.P;
    EXPECT_EQ(granted.UserPermissions, c.Expected) << c.P;
  }
}

TEST(SecurityHandlerTest, PForSaving) {
  struct Case {
    TkvPDFEncryptionLevel Level;
    TkvUserPermissions Permissions;
    int32_t P;
  };
  uint8_t printOnly = 1 << AllowPrint;
  uint8_t highResWithoutPrint = 1 << AllowHighResPrint;
  for (Case c : {Case{k40, kAllPermissions, -4}, Case{k40, 0, -64}, Case{k128, 0, -3904},
                 Case{k128, kAllPermissions, -4}, Case{k128, printOnly, -3900},
                 Case{k128, highResWithoutPrint, -3904}}) {
    TkvEncrypt made(nullptr, 0, 0, WritingSettings(c.Level, "o", "u", c.Permissions), "x");
    EXPECT_EQ(made.P(), c.P) << int{c.Permissions};
  }
}

TEST(SecurityHandlerTest, DocumentWithoutIdentifier) {
  TkvEncrypt made(nullptr, 0, 0, WritingSettings(k128, "o", "u", 0), "x");
  std::string key =
      StandardSecurity::DocumentKey(StandardSecurity::Pad("u"), made.O(), made.P(), "", 16, true);
  TkvEncryptionSettings reading = ReadingSettings(made);
  reading.FileID = "";
  reading.UserPassword = "<" + Hex(StandardSecurity::ComputeU(key, "", true)) + ">";
  TkvDecrypt decrypt(nullptr, 0, 0, reading);
  TkvEncryptionSettings granted = reading;
  EXPECT_TRUE(decrypt.Authenticate(granted, "u"));
}

TEST(SecurityHandlerTest, MalformedHexIdentifierRaises) {
  TkvEncryptionSettings settings;
  settings.FileID = "<12Z4>";
  EXPECT_THROW(TkvDecrypt(nullptr, 0, 0, settings), ExInvalidFileID);
  settings.FileID = "<123>";
  EXPECT_THROW(TkvDecrypt(nullptr, 0, 0, settings), ExInvalidFileID);
}

TEST(SecurityHandlerTest, CryptStreamsDecryptWhatTheEncryptorWrote) {
  TkvEncrypt made(nullptr, 12, 3, WritingSettings(k128, "o", "u", kAllPermissions), "x");
  std::string plain = "BT /F1 12 Tf (Hello) Tj ET";
  std::string cipher = made.EncryptBytes(plain);
  EXPECT_NE(cipher, plain);

  TkvEncryptionSettings reading = ReadingSettings(made);
  TestSupport::MemoryFile file(cipher);
  auto stream =
      TkvRefPtr<TkvCryptStream>::Adopt(new TkvCryptStream(file.Stream(), 12, 3, reading, ""));
  TkvEncryptionSettings granted = reading;
  ASSERT_TRUE(stream->Authenticate(granted, "u"));
  EXPECT_EQ(stream->GetKind(), TkvStreamKind::skCrypt);
  EXPECT_EQ(TestSupport::ReadAllChars(*stream), plain);
  EXPECT_EQ(TestSupport::ReadAllChars(*stream), plain) << "a second read pass";

  auto forString = TkvCryptStream::CreateForString(cipher, 12, 3, reading, "");
  forString->Decryptor().SetDocumentKey(stream->Decryptor().DocumentKey());
  EXPECT_EQ(TestSupport::ReadAllChars(*forString), plain);

  auto wrongObject = TkvCryptStream::CreateForString(cipher, 13, 3, reading, "");
  wrongObject->Decryptor().SetDocumentKey(stream->Decryptor().DocumentKey());
  EXPECT_NE(TestSupport::ReadAllChars(*wrongObject), plain) << "each object has its own key";
}
