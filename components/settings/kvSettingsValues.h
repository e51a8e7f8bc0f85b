#pragma once

#include <array>
#include <string>

// What the document settings dialog holds, apart from its widgets: the values a user set,
// as the dialog's OK reads them.
struct TkvPDFSettingsValues {
  // General.
  std::u16string Title;
  std::u16string Subject;
  std::u16string Author;
  std::u16string Keywords;
  // Which of the four texts above the user changed.
  bool TitleEdited = false;
  bool SubjectEdited = false;
  bool AuthorEdited = false;
  bool KeywordsEdited = false;
  bool OpenAfterSave = true;

  // Security.
  bool Encrypt = false;
  std::string OwnerPassword;
  std::string ConfirmOwnerPassword;
  std::string UserPassword;
  std::string ConfirmUserPassword;
  bool Use128Bit = false;
  // Print, Modify, Copy, Annotation, Form Fill, Accessibility, Document Assembly,
  // High Resolution Printing, in the order of the list.
  std::array<bool, 8> Permissions{};

  // View: only the page range is checked.
  bool AllPages = true;
  std::string Pages;

  // Email.
  bool EMailAfterSave = false;
  std::string Host;
  std::string UserID;
  std::string MailPassword;
  std::string From;
  std::string To;
  std::string CC;
  std::string BCC;
  std::string MailSubject;
  std::string Message;

  // Compress: indexes into "Flate", "Runlength" and "None", "Fastest", "Normal", "Maximum".
  bool Compress = true;
  int CompressionType = 0;
  int CompressionLevel = 1;
};
