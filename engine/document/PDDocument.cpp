#include "document/PDDocument.h"

#include <algorithm>
#include <string_view>

#include "base/CharClass.h"
#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "document/PDCatalog.h"
#include "document/PDDocInfo.h"
#include "streams/DataStream.h"

namespace {

bool EndsFirstToken(int c) {
  switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case 0x20:
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
      return true;
    default:
      return false;
  }
}

}  // namespace

TkvPDDocument::TkvPDDocument() = default;

TkvPDDocument::~TkvPDDocument() {
  // The wrappers point into the base document's objects: they go first.
  FDocInfo.reset();
  FCatalog.reset();
}

void TkvPDDocument::SetSecurity(const TkvPDPermissions& permissions, const std::string& password) {
  FPassword = password;
  if (!permissions.EncryptionEnabled) return;
  FSaveEncryption = std::make_unique<TkvEncryptionSettings>();
  FSaveEncryption->Enabled = true;
  FSaveEncryption->OwnerPassword = permissions.OwnerPassword;
  FSaveEncryption->UserPassword = permissions.UserPassword;
  FSaveEncryption->Level = permissions.AESKeyBits == 256   ? TkvPDFEncryptionLevel::elAES256Bit
                           : permissions.AESKeyBits == 128 ? TkvPDFEncryptionLevel::elAES128Bit
                           : permissions.Use128Bit         ? TkvPDFEncryptionLevel::el128Bit
                                                           : TkvPDFEncryptionLevel::el40Bit;
  FSaveEncryption->UserPermissions = permissions.Pack();
}

void TkvPDDocument::Open(TkvDataStream* stream) {
  FDocInfo.reset();
  FCatalog.reset();
  FBaseDoc = std::make_unique<TkvPDBaseDoc>();
  try {
    FBaseDoc->Open(stream, FPassword);
  } catch (const ExInvalidPassword&) {
    throw ExPasswordRequired();
  }
  FEncrypted = FBaseDoc->IsEncrypted();
  if (FEncrypted) FPermissions.Unpack(FBaseDoc->PermissionFlags());
  FCatalog = std::make_unique<TkvPDCatalog>(FBaseDoc->Catalog(), this, FBaseDoc.get());
  FDocInfo = std::make_unique<TkvPDDocInfo>(this, FBaseDoc.get(), FCatalog.get());
  FVersion = DetectVersion(*stream, FVersion);
}

uint8_t TkvPDDocument::DetectVersion(TkvDataStream& stream, uint8_t fallback) {
  constexpr std::string_view kHeader = "%PDF-1.";
  constexpr size_t kLongestUseful = 64;
  std::string token;
  stream.Seek(0, TkvSeekOrigin::soBeginning);
  uint8_t byte = 0;
  while (token.size() <= kLongestUseful && stream.Read(&byte, 1) == 1 && !EndsFirstToken(byte)) {
    token += static_cast<char>(byte);
  }
  size_t at =
      token.empty() || token.size() > kHeader.size() ? std::string_view::npos : kHeader.find(token);
  int64_t position = at == std::string_view::npos ? 0 : static_cast<int64_t>(at) + 1;
  stream.Seek(position + 7, TkvSeekOrigin::soBeginning);
  if (stream.Read(&byte, 1) == 1 && byte >= '0' && byte <= '7') return byte - '0';
  return fallback;
}

int32_t TkvPDDocument::PageCount() {
  return FCatalog ? FCatalog->PageTree()->PageCount() : 0;
}

int32_t TkvPDDocument::PagesFound() {
  return FCatalog ? std::min(PageCount(), FCatalog->PageTree()->PagesFound()) : 0;
}

TkvPDPage* TkvPDDocument::Page(int32_t i) {
  return FCatalog ? FCatalog->PageTree()->Page(i) : nullptr;
}

int32_t TkvPDDocument::LastObjectNumber() const {
  return FBaseDoc && FBaseDoc->Reader() ? FBaseDoc->Reader()->XRef()->LastNumber() : 0;
}

void TkvPDDocument::SetLastObjectNumber(int32_t number) {
  if (FBaseDoc && FBaseDoc->Reader()) FBaseDoc->Reader()->XRef()->SetLastNumber(number);
}
