#pragma once

#include <string>

class TkvPDDocInfo;

// The document information as the component hands it out: texts as UTF-16 (wide) strings,
// dates as the document model formats them.
class TkvPDFInfo {
 public:
  explicit TkvPDFInfo(TkvPDDocInfo* info) : FInfo(info) {}

  std::u16string Title() const;
  std::u16string Author() const;
  std::u16string Subject() const;
  std::u16string Keywords() const;
  std::u16string Creator() const;
  std::u16string Producer() const;
  std::string CreationDate() const;
  std::string ModDate() const;

  void SetTitle(const std::u16string& value);
  void SetAuthor(const std::u16string& value);
  void SetSubject(const std::u16string& value);
  void SetKeywords(const std::u16string& value);
  void SetCreator(const std::u16string& value);
  void SetCreationDate(const std::string& value);
  void SetModDate(const std::string& value);

 private:
  TkvPDDocInfo* FInfo;
};
