/*
 * Carries the settings dialog's values over to a document. Check returns the message for the first
 * problem it meets, an empty string meaning that Apply may follow. Apply then copies the values,
 * leaving the texts to ApplyInformation and the passwords and permissions to ApplyEncryption.
 * Nothing is kept between calls and Apply does not repeat the checks, so calling Check first is
 * the caller's duty.
 */
#include "kvSettingsWriteBack.h"

#include <sstream>

#include "filters/EncryptionSettings.h"
#include "kvCstPDFDoc.h"

namespace {

// A comma list's items, blanks at their ends trimmed, empty items left out.
std::vector<std::string> CommaList(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream stream(text);
  for (std::string item; std::getline(stream, item, ',');) {
    size_t first = item.find_first_not_of(" \t");
    // An item of blanks alone has no character to keep: "ann, ,bob" gives "ann" and "bob".
    if (first == std::string::npos) continue;
    size_t last = item.find_last_not_of(" \t");
    // Both ends are inclusive, hence the + 1: in "  ab " they are 2 and 3, so two characters are
    // taken.
    items.push_back(item.substr(first, last - first + 1));
  }
  return items;
}

// The security handler's permission bits, in the order of the dialog's list.
constexpr TkvUserPermissionsType kPermissionBits[8] = {
    AllowPrint,    AllowModify,        AllowCopy,        AllowAnnotation,
    AllowFormFill, AllowAccessibility, AllowDocAssembly, AllowHighResPrint};

void ApplyEncryption(const TkvPDFSettingsValues& values, TkvCustomPDFDocument& document) {
  TkvPDFEncryptionSettings& encryption = document.Encryption();
  encryption.Enabled = true;
  encryption.OwnerPassword = values.OwnerPassword;
  encryption.UserPassword = values.UserPassword;
  encryption.Level =
      values.Use128Bit ? TkvPDFEncryptionLevel::el128Bit : TkvPDFEncryptionLevel::el40Bit;
  // Cleared first because the loop only adds bits; permissions granted by earlier settings would
  // otherwise remain.
  encryption.UserPermissions = 0;
  for (size_t i = 0; i < values.Permissions.size(); ++i) {
    if (values.Permissions[i]) {
      // The enumerator is a bit position, not a mask: a value of n sets bit n.
      encryption.UserPermissions |= static_cast<TkvUserPermissions>(1 << kPermissionBits[i]);
    }
  }
}

// Texts the user did not edit are skipped, so what the document holds is not replaced by the
// dialog's copy of it.
void ApplyInformation(const TkvPDFSettingsValues& values, TkvCustomPDFDocument& document) {
  TkvPDFInfo* info = document.DocInfo();
  if (!info) return;
  if (values.TitleEdited) info->SetTitle(values.Title);
  if (values.SubjectEdited) info->SetSubject(values.Subject);
  if (values.AuthorEdited) info->SetAuthor(values.Author);
  if (values.KeywordsEdited) info->SetKeywords(values.Keywords);
}

}  // namespace

std::string TkvPDFSettingsWriteBack::Check(const TkvPDFSettingsValues& values, int pageCount) {
  if (values.Encrypt) {
    if (values.OwnerPassword.empty()) return "Enter an owner password to encrypt the document";
    if (values.OwnerPassword != values.ConfirmOwnerPassword) {
      return "The owner password and its confirmation do not match";
    }
    // Two empty user passwords match, so an owner password alone is enough to encrypt.
    if (values.UserPassword != values.ConfirmUserPassword) {
      return "The user password and its confirmation do not match";
    }
  }
  if (!values.AllPages) {
    if (values.Pages.empty()) return "Enter the pages of the presentation";
    // The parsing is done for its exception alone; the pages it finds are not used here.
    try {
      TkvCustomPDFDocument::ParsePageRange(values.Pages, pageCount);
    } catch (const EInvalidPageError& error) {
      return error.what();
    }
  }
  return {};
}

void TkvPDFSettingsWriteBack::Apply(const TkvPDFSettingsValues& values,
                                    TkvCustomPDFDocument& document) {
  document.OpenAfterSave = values.OpenAfterSave;
  document.EMailAfterSave = values.EMailAfterSave;
  if (values.EMailAfterSave) {
    TkvEMailInfo& mail = document.EMailInfo;
    mail.Host = values.Host;
    mail.UserID = values.UserID;
    mail.Password = values.MailPassword;
    mail.Body.push_back(values.Message);
    mail.FromAddress = values.From;
    mail.Subject = values.MailSubject;
    mail.Recipients = CommaList(values.To);
    mail.CCList = CommaList(values.CC);
    mail.BCCList = CommaList(values.BCC);
  }
  // When unchecked, the document's present compression stays as it is.
  if (values.Compress) {
    document.Compression = CompressionOf(values.CompressionType, values.CompressionLevel);
  }
  ApplyInformation(values, document);
  if (values.Encrypt) ApplyEncryption(values, document);
}

// Other indexes fall back as well: any type but 1 is Flate, any level but 0, 2 and 3 is Fastest.
// So (1, 3) gives run length at maximum, and (-1, -1), a combo box's index without a selection,
// gives Flate at fastest.
TkvPDCompression TkvPDFSettingsWriteBack::CompressionOf(int typeIndex, int levelIndex) {
  TkvPDCompression compression;
  compression.Type =
      typeIndex == 1 ? TkvPDCompressionType::ctRunLength : TkvPDCompressionType::ctFlate;
  switch (levelIndex) {
    case 0:
      compression.Level = TkvPDCompressionLevel::clNone;
      break;
    case 2:
      compression.Level = TkvPDCompressionLevel::clNormal;
      break;
    case 3:
      compression.Level = TkvPDCompressionLevel::clMaximum;
      break;
    default:
      compression.Level = TkvPDCompressionLevel::clFastest;
  }
  return compression;
}
