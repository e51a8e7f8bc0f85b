/*
 * Gives access to the document information through a TkvPDDocInfo that it neither owns nor checks
 * for null, so the pointer must be valid and outlive this object. Texts are read by their key as
 * wide text, but are converted with CodePage::WideToSystem before they are set.
 */
#include "kvPDFInfo.h"

#include "base/CodePage.h"
#include "document/PDDocInfo.h"

std::u16string TkvPDFInfo::Title() const {
  return FInfo->WideText("Title");
}
std::u16string TkvPDFInfo::Author() const {
  return FInfo->WideText("Author");
}
std::u16string TkvPDFInfo::Subject() const {
  return FInfo->WideText("Subject");
}
std::u16string TkvPDFInfo::Keywords() const {
  return FInfo->WideText("Keywords");
}
std::u16string TkvPDFInfo::Creator() const {
  return FInfo->WideText("Creator");
}
// Can be read only; this class has no setter for it.
std::u16string TkvPDFInfo::Producer() const {
  return FInfo->WideText("Producer");
}
std::string TkvPDFInfo::CreationDate() const {
  return FInfo->CreationDate();
}
std::string TkvPDFInfo::ModDate() const {
  return FInfo->ModDate();
}

void TkvPDFInfo::SetTitle(const std::u16string& v) {
  FInfo->SetTitle(CodePage::WideToSystem(v));
}
void TkvPDFInfo::SetAuthor(const std::u16string& v) {
  FInfo->SetAuthor(CodePage::WideToSystem(v));
}
void TkvPDFInfo::SetSubject(const std::u16string& v) {
  FInfo->SetSubject(CodePage::WideToSystem(v));
}
void TkvPDFInfo::SetKeywords(const std::u16string& v) {
  FInfo->SetKeywords(CodePage::WideToSystem(v));
}
void TkvPDFInfo::SetCreator(const std::u16string& v) {
  FInfo->SetCreator(CodePage::WideToSystem(v));
}
void TkvPDFInfo::SetCreationDate(const std::string& v) {
  // Dates are passed on as given, with no check or conversion here.
  FInfo->SetCreationDate(v);
}
void TkvPDFInfo::SetModDate(const std::string& v) {
  FInfo->SetModDate(v);
}
