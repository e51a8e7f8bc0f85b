#include "filters/Encrypt.h"

#include <exception>
#include <vector>

#include "filters/MD5.h"
#include "filters/StandardSecurity.h"
#include "streams/Stream.h"

TkvEncrypt::TkvEncrypt(TkvStream* source, int32_t objNum, int32_t genNum,
                       const TkvEncryptionSettings& settings, const std::string& documentText)
    : TkvEncode(source),
      FLevel(settings.Level),
      FKeyBytes(settings.KeyBytes()),
      FObjNum(objNum),
      FGenNum(genNum) {
  bool revision3 = FLevel == TkvPDFEncryptionLevel::el128Bit;
  TkvMD5 md5;
  md5.Update("Output1.pdf");
  md5.Update(documentText);
  auto id = md5.Final();
  FFileID.assign(reinterpret_cast<const char*>(id.data()), id.size());
  FO = StandardSecurity::ComputeO(settings.OwnerPassword, settings.UserPassword, FKeyBytes,
                                  revision3);
  FP = PFromPermissions(settings.UserPermissions, revision3);
  FKey = StandardSecurity::DocumentKey(StandardSecurity::Pad(settings.UserPassword), FO, FP,
                                       FFileID, FKeyBytes, revision3);
  FU = StandardSecurity::ComputeU(FKey, FFileID, revision3);
}

int32_t TkvEncrypt::PFromPermissions(TkvUserPermissions permissions, bool revision3) {
  auto granted = [permissions](TkvUserPermissionsType p) { return (permissions >> p & 1) != 0; };
  // 16-bit starting values extended with their sign: every bit above bit 16 is set.
  int32_t p = static_cast<int16_t>(revision3 ? 0xF0C0 : 0xFFC0);
  if (granted(AllowPrint)) p += 4;
  if (granted(AllowModify)) p += 8;
  if (granted(AllowCopy)) p += 16;
  if (granted(AllowAnnotation)) p += 32;
  if (revision3) {
    if (granted(AllowFormFill)) p += 256;
    if (granted(AllowAccessibility)) p += 512;
    if (granted(AllowDocAssembly)) p += 1024;
    if (granted(AllowHighResPrint) && granted(AllowPrint)) p += 2048;
  }
  return p;
}

std::string TkvEncrypt::EncryptBytes(std::string data) const {
  return StandardSecurity::Rc4(StandardSecurity::ObjectKey(FKey, FObjNum, FGenNum),
                               std::move(data));
}

int TkvEncrypt::Encode(const uint8_t* data, int count) {
  if (!FTarget || count < 0) return 0;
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
    std::string cipher = EncryptBytes(std::string(bytes.begin(), bytes.begin() + got));
    target->WriteString(cipher);
    return count;
  } catch (const std::exception&) {
    return 0;
  }
}
