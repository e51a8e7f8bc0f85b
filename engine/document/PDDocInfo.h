#pragma once

#include <map>
#include <string>

#include "base/Object.h"

class TkvPDBaseDoc;
class TkvPDCatalog;
class TkvPDDictionary;
class TkvPDDocument;

// The document information dictionary as texts (in the 8-bit system code page) and
// formatted dates. Getters read a key once and keep its text.
class TkvPDDocInfo : public TkvObject {
 public:
  // The Producer written into the Info dictionary when the wrapper is made.
  static constexpr const char* kProducer = "Orvex PDF READER v 1.0     ";

  TkvPDDocInfo(TkvPDDocument* document, TkvPDBaseDoc* baseDoc, TkvPDCatalog* catalog);

  std::string Title() { return Text("Title"); }
  std::string Author() { return Text("Author"); }
  std::string Subject() { return Text("Subject"); }
  std::string Keywords() { return Text("Keywords"); }
  std::string Creator() { return Text("Creator"); }
  std::string Producer() { return Text("Producer"); }
  // Dates as day/month/year/ hour:minute:second.
  std::string CreationDate() { return Date("CreationDate"); }
  std::string ModDate() { return Date("ModDate"); }

  void SetTitle(const std::string& text) { SetText("Title", text); }
  void SetAuthor(const std::string& text) { SetText("Author", text); }
  void SetSubject(const std::string& text) { SetText("Subject", text); }
  void SetKeywords(const std::string& text) { SetText("Keywords", text); }
  void SetCreator(const std::string& text) { SetText("Creator", text); }
  void SetCreationDate(const std::string& text) { SetText("CreationDate", text); }
  void SetModDate(const std::string& text) { SetText("ModDate", text); }
  void SetProducer(const std::string& text);

  // The text of key as UTF-16, for output that is not limited to the 8-bit code page.
  std::u16string WideText(const std::string& key) const;
  // The Producer the file itself names, which the wrapper replaced with its own for saving.
  const std::u16string& FileProducer() const { return FFileProducer; }

  // Parses a PDF date ("D:YYYYMMDDHHmmSS...") and formats it as day/month/year/ h:m:s.
  static std::string FormatDate(const std::string& text);

  TkvPDDictionary* Dict() const { return FInfo; }

 private:
  std::string Text(const std::string& key);
  std::string Date(const std::string& key);
  void SetText(const std::string& key, const std::string& text);

  // Read before FInfo, whose making may add an Info dictionary the file does not have.
  static std::u16string ProducerInFile(TkvPDBaseDoc* baseDoc);

  TkvPDDocument* FDocument;
  TkvPDCatalog* FCatalog;
  std::u16string FFileProducer;
  TkvPDDictionary* FInfo;
  std::map<std::string, std::string> FCached;
};
