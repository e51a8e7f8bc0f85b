#include "SaveCommand.h"

#include <exception>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "Options.h"
#include "kvCstPDFDoc.h"

namespace {

constexpr const char* kUsage =
    "Usage: orvex save [--incremental] [--password PW] [--encrypt 40|128|aes128|aes256\n"
    "                  --user-password U --owner-password O --allow LIST] IN OUT\n"
    "  --incremental  append the changes to a copy of IN instead of writing it anew\n"
    "  --password     the password that opens IN\n"
    "  --encrypt      encrypt the copy (a full save only): 40- or 128-bit RC4 keys, which\n"
    "                 old readers need, or AES with 128- or 256-bit keys\n"
    "  --allow        what the user password allows, comma-separated: print, modify, copy,\n"
    "                 annotate, fill, accessibility, assemble, print-high; all (the default)\n"
    "                 or none\n";

// The permission bits of a --allow list, or nothing when it names something unknown.
std::optional<TkvUserPermissions> ParsePermissions(const std::string& list) {
  static const std::map<std::string, TkvUserPermissionsType> kNames = {
      {"print", AllowPrint},
      {"modify", AllowModify},
      {"copy", AllowCopy},
      {"annotate", AllowAnnotation},
      {"fill", AllowFormFill},
      {"accessibility", AllowAccessibility},
      {"assemble", AllowDocAssembly},
      {"print-high", AllowHighResPrint}};
  if (list == "all") return kAllPermissions;
  if (list == "none") return TkvUserPermissions{0};
  TkvUserPermissions permissions = 0;
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ',');) {
    auto it = kNames.find(item);
    if (it == kNames.end()) return std::nullopt;
    permissions |= static_cast<TkvUserPermissions>(1 << it->second);
  }
  return permissions;
}

// The encryption the options ask for; an error text when they do not fit together.
std::string ReadEncryption(const Options& options, TkvPDFEncryptionSettings& encryption) {
  std::optional<std::string> level = options.Value("encrypt");
  if (!level) {
    for (const char* name : {"user-password", "owner-password", "allow"}) {
      if (options.Value(name)) return std::string("--") + name + " needs --encrypt";
    }
    return {};
  }
  static const std::map<std::string, TkvPDFEncryptionLevel> kLevels = {
      {"40", TkvPDFEncryptionLevel::el40Bit},
      {"128", TkvPDFEncryptionLevel::el128Bit},
      {"aes128", TkvPDFEncryptionLevel::elAES128Bit},
      {"aes256", TkvPDFEncryptionLevel::elAES256Bit}};
  auto chosen = kLevels.find(*level);
  if (chosen == kLevels.end()) return "--encrypt takes 40, 128, aes128 or aes256";
  std::optional<TkvUserPermissions> permissions =
      ParsePermissions(options.Value("allow").value_or("all"));
  if (!permissions) return "--allow takes names from the list below";
  encryption.Enabled = true;
  encryption.Level = chosen->second;
  encryption.UserPassword = options.Value("user-password").value_or("");
  encryption.OwnerPassword = options.Value("owner-password").value_or("");
  encryption.UserPermissions = *permissions;
  return {};
}

}  // namespace

int RunSaveCommand(int argc, char** argv) {
  Options options(argc, argv, 2,
                  {"password", "encrypt", "user-password", "owner-password", "allow"},
                  {"incremental"});
  TkvPDFEncryptionSettings encryption;
  std::string problem = options.Ok() ? ReadEncryption(options, encryption) : options.Error();
  if (problem.empty() && options.Operands().size() != 2) problem = "expects IN and OUT";
  if (!problem.empty()) {
    std::cerr << "orvex save: " << problem << "\n" << kUsage;
    return 1;
  }
  const std::string& input = options.Operands()[0];
  const std::string& output = options.Operands()[1];
  try {
    TkvCustomPDFDocument component;
    TkvDocumentSource source;
    source.FileName = input;
    source.Password = options.Value("password").value_or("");
    component.LoadFromSource(source);
    component.Encryption() = encryption;
    component.OnStatusMessage = [](TkvCustomPDFDocument&, const std::string& message) {
      std::cout << message << "\n";
    };
    component.SaveToFile(output, options.Flag("incremental"));
  } catch (const std::exception& error) {
    std::cerr << "orvex save: " << output << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
