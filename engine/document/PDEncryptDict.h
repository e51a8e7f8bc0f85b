#pragma once

#include <optional>
#include <string>

#include "filters/EncryptionSettings.h"

class TkvPDDictionary;

// Reads an /Encrypt dictionary of the standard security handler into the settings the
// handler takes: revisions 2 and 3 (RC4), 4 (crypt filters: /V2, /AESV2, /Identity) and
// 5 and 6 (AES-256). Raises ExUnsupportedEncryption for another security handler, for
// an unknown version, revision or crypt-filter method, and for a crypt filter that is
// named but not defined.
namespace PDEncryptDict {

TkvEncryptionSettings Read(const TkvPDDictionary& encrypt, const TkvPDDictionary* trailer);

// The method of a crypt filter name under the settings ("Identity": none); nullopt for a
// name the settings do not define.
std::optional<TkvCryptMethod> MethodOfFilter(const TkvEncryptionSettings& settings,
                                             const std::string& name);

}  // namespace PDEncryptDict
