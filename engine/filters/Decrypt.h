#pragma once

#include <cstdint>
#include <string>

#include "filters/EncryptionSettings.h"
#include "streams/DecodeIntf.h"

// The decrypting side of the standard security handler: checks passwords against the
// O and U entries (and OE, UE, Perms from revision 5 on), derives the document key, and
// decrypts one object's string or stream data (all of it at Reset) with that object's
// key and its crypt method.
class TkvDecrypt : public TkvDecode {
 public:
  // source may be nullptr for a string (see SetText). Raises ExInvalidFileID when the
  // settings' file identifier is not hexadecimal. The method is the level's (see
  // SetMethod).
  TkvDecrypt(TkvStream* source, int32_t objNum, int32_t genNum,
             const TkvEncryptionSettings& settings);

  // Checks password as owner password, then as user password. On success the document
  // key is kept and settings receive what the password grants (see the .cpp); on failure
  // nothing changes.
  bool Authenticate(TkvEncryptionSettings& settings, const std::string& password) override;
  // Uses a document key derived earlier, so that no object repeats the derivation.
  void SetDocumentKey(std::string key) { FKey = std::move(key); }
  const std::string& DocumentKey() const { return FKey; }
  bool IsOwner() const { return FIsOwner; }
  TkvUserPermissions PermissionBits() const { return FPermissionBits; }
  // The text to decrypt when there is no source stream.
  void SetText(std::string text) { FText = std::move(text); }
  // The crypt method of this object's data (strings and streams may differ, and a stream
  // may name its own crypt filter).
  void SetMethod(TkvCryptMethod method) { FMethod = method; }

  void Reset() override;
  int PeekChar() override;
  int GetChar() override;
  int GetRawChar() override { return GetChar(); }
  int64_t GetPosition() override { return static_cast<int64_t>(FPos); }
  int Read(uint8_t* bytes, int count) override;

  // The plain bytes of data for this object.
  std::string DecryptBytes(std::string data) const;
  // The plain bytes of data of object objNum/genNum encrypted with method under the
  // document key.
  static std::string DecryptBytes(TkvCryptMethod method, const std::string& documentKey,
                                  int32_t objNum, int32_t genNum, std::string data);

 private:
  bool CheckUserPassword(std::string_view paddedUser);
  bool CheckOwnerPassword(const std::string& password, std::string& paddedUser);
  bool Authenticate256(TkvEncryptionSettings& settings, const std::string& password);
  void GrantOwner(TkvEncryptionSettings& settings, const std::string& password,
                  const std::string& userPassword);
  void GrantUser(TkvEncryptionSettings& settings, const std::string& password);
  TkvUserPermissions PermissionsFromP() const;
  bool Revision3() const { return FLevel != TkvPDFEncryptionLevel::el40Bit; }

  TkvPDFEncryptionLevel FLevel;
  int FRevision;
  int FKeyBytes;
  bool FEncryptMetadata;
  TkvCryptMethod FMethod;
  std::string FFileID;
  std::string FO;
  std::string FU;
  std::string FOE;
  std::string FUE;
  std::string FPerms;
  int32_t FP;
  std::string FKey;
  TkvUserPermissions FPermissionBits = kAllPermissions;
  bool FIsOwner = false;
  std::string FPlain;
  size_t FPos = 0;
  std::string FText;
  int32_t FObjNum;
  int32_t FGenNum;
};
