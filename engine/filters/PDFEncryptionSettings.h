#pragma once

#include <string>

#include "filters/EncryptionSettings.h"

// How the document component encrypts a saved copy: the properties a caller sets.
struct TkvPDFEncryptionSettings {
  bool Enabled = false;
  TkvPDFEncryptionLevel Level = TkvPDFEncryptionLevel::el128Bit;
  std::string OwnerPassword;
  std::string UserPassword;
  TkvUserPermissions UserPermissions = 0;
};
