#include "document/PDEncryptDict.h"

#include "document/PDBaseExceptions.h"
#include "objects/PDArray.h"
#include "objects/PDBoolean.h"
#include "objects/PDDictionary.h"
#include "objects/PDString.h"

namespace PDEncryptDict {

namespace {

constexpr const char* kIdentity = "Identity";

// A string entry as the security handler takes it: "<hex digits>" when it was written in
// hexadecimal, "(bytes)" otherwise.
std::string WrappedEntry(const TkvPDBaseObject* value) {
  if (!value || !value->IsString()) return "()";
  const auto& string = static_cast<const TkvPDString&>(*value);
  return string.IsHex() ? "<" + string.RawValue() + ">" : "(" + string.RawValue() + ")";
}

std::string RawEntry(const TkvPDDictionary& dict, std::string_view key) {
  TkvPDBaseObject* value = dict.Lookup(key);
  return value && value->IsString() ? static_cast<TkvPDString*>(value)->Bytes() : "";
}

TkvCryptMethod MethodOfCFM(const std::string& cfm) {
  if (cfm.empty() || cfm == "None") return TkvCryptMethod::cmNone;
  if (cfm == "V2") return TkvCryptMethod::cmRC4;
  if (cfm == "AESV2") return TkvCryptMethod::cmAESV2;
  if (cfm == "AESV3") return TkvCryptMethod::cmAESV3;
  throw ExUnsupportedEncryption();
}

// A crypt filter's /Length: bits as the standard says, or bytes as some producers write.
int FilterKeyBytes(const TkvPDDictionary& filter, int fallback) {
  int32_t length = filter.LookupInt("Length", 0);
  if (length >= 5 && length <= 16) return length;
  if (length >= 40 && length <= 128 && length % 8 == 0) return length / 8;
  return fallback;
}

// The crypt filters of /CF; the key length comes from the filter strings and streams use.
void ReadCryptFilters(const TkvPDDictionary& encrypt, TkvEncryptionSettings& settings,
                      int& keyBytes) {
  TkvPDBaseObject* cf = encrypt.Lookup("CF");
  if (cf && cf->IsDictionary()) {
    auto& filters = static_cast<TkvPDDictionary&>(*cf);
    for (int i = 0; i < filters.Count(); ++i) {
      TkvPDBaseObject* filter = filters.ValueAt(i);
      if (!filter || !filter->IsDictionary()) continue;
      auto& dict = static_cast<TkvPDDictionary&>(*filter);
      settings.CryptFilters[filters.KeyAt(i)] = MethodOfCFM(dict.LookupName("CFM"));
      if (filters.KeyAt(i) == encrypt.LookupName("StmF")) keyBytes = FilterKeyBytes(dict, keyBytes);
    }
  }
  auto named = [&](std::string_view key) {
    std::string name = encrypt.LookupName(key);
    std::optional<TkvCryptMethod> method =
        MethodOfFilter(settings, name.empty() ? kIdentity : name);
    if (!method) throw ExUnsupportedEncryption();
    return *method;
  };
  settings.StreamMethod = named("StmF");
  settings.StringMethod = named("StrF");
}

// The level that the methods in use call for, with revision 4's MD5 keys or revision
// 5/6's file key.
TkvPDFEncryptionLevel LevelOfMethods(const TkvEncryptionSettings& settings, int version) {
  auto uses = [&](TkvCryptMethod method) {
    return settings.StreamMethod == method || settings.StringMethod == method;
  };
  if (version == 5) {
    if (uses(TkvCryptMethod::cmRC4) || uses(TkvCryptMethod::cmAESV2)) {
      throw ExUnsupportedEncryption();
    }
    return TkvPDFEncryptionLevel::elAES256Bit;
  }
  if (uses(TkvCryptMethod::cmAESV3)) throw ExUnsupportedEncryption();
  return uses(TkvCryptMethod::cmAESV2) ? TkvPDFEncryptionLevel::elAES128Bit
                                       : TkvPDFEncryptionLevel::el128Bit;
}

}  // namespace

std::optional<TkvCryptMethod> MethodOfFilter(const TkvEncryptionSettings& settings,
                                             const std::string& name) {
  if (name == kIdentity) return TkvCryptMethod::cmNone;
  auto it = settings.CryptFilters.find(name);
  if (it == settings.CryptFilters.end()) return std::nullopt;
  return it->second;
}

TkvEncryptionSettings Read(const TkvPDDictionary& encrypt, const TkvPDDictionary* trailer) {
  std::string filter = encrypt.LookupName("Filter");
  int32_t version = encrypt.LookupInt("V", 0);
  int32_t revision = encrypt.LookupInt("R", 0);
  if ((!filter.empty() && filter != "Standard") || version < 0 || version == 3 || version > 5 ||
      revision > 6) {
    throw ExUnsupportedEncryption();
  }
  TkvEncryptionSettings settings;
  TkvPDBaseObject* id = trailer ? trailer->Lookup("ID") : nullptr;
  TkvPDBaseObject* first = id && id->IsArray() ? static_cast<TkvPDArray*>(id)->Get(0) : nullptr;
  if (first && first->IsString()) {
    const auto& string = static_cast<const TkvPDString&>(*first);
    settings.FileID = string.IsHex() ? "<" + string.RawValue() + ">" : string.RawValue();
  }
  settings.OwnerPassword = WrappedEntry(encrypt.Lookup("O"));
  settings.UserPassword = WrappedEntry(encrypt.Lookup("U"));
  settings.PValue = encrypt.LookupInt("P", 0);
  settings.Revision = revision;
  int32_t length = encrypt.LookupInt("Length", 40);

  if (version >= 4) {
    TkvPDBaseObject* metadata = encrypt.Lookup("EncryptMetadata");
    settings.EncryptMetadata =
        !metadata || !metadata->IsBoolean() || static_cast<TkvPDBoolean*>(metadata)->Value();
    int keyBytes = length >= 40 && length <= 128 && length % 8 == 0 ? length / 8 : 16;
    ReadCryptFilters(encrypt, settings, keyBytes);
    settings.Level = LevelOfMethods(settings, version);
    settings.KeyLength = keyBytes;
    settings.OwnerKeyEntry = RawEntry(encrypt, "OE");
    settings.UserKeyEntry = RawEntry(encrypt, "UE");
    settings.Perms = RawEntry(encrypt, "Perms");
    return settings;
  }
  // Revision 3 also covers key lengths other than 128 bits; revision 2 is 40 bits only.
  bool revision2 = length == 40 && revision < 3;
  settings.Level = revision2 ? TkvPDFEncryptionLevel::el40Bit : TkvPDFEncryptionLevel::el128Bit;
  if (length % 8 == 0 && length >= 40 && length <= 128) settings.KeyLength = length / 8;
  settings.Revision = revision2 ? 2 : 3;
  return settings;
}

}  // namespace PDEncryptDict
