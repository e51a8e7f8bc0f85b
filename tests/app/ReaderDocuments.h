#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

// PDF files written for the reader's tests, in a temporary folder of their own.
class ReaderDocuments {
 public:
  ReaderDocuments();

  // A file of count US-Letter pages, each with a line of text and some line art; title goes
  // into the document information when not empty.
  QString Pages(const QString& name, int count, const std::string& title = "",
                const std::string& mediaBox = kLetter);
  // A file holding bytes as they are.
  QString Raw(const QString& name, const std::string& bytes);
  // An RC4 128-bit encrypted copy of a file of count pages, opened by userPassword; empty when
  // qpdf, which encrypts it, is not installed.
  QString EncryptedPages(const QString& name, int count, const std::string& userPassword);
  QString Path(const QString& name) const { return FDir.filePath(name); }

  static std::string PagesPdf(int count, const std::string& title = "",
                              const std::string& mediaBox = kLetter);
  static inline const std::string kLetter = "[0 0 612 792]";

 private:
  QTemporaryDir FDir;
};
