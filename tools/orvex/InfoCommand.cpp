#include "InfoCommand.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "Options.h"
#include "PageRange.h"
#include "base/CodePage.h"
#include "document/PDBaseDoc.h"
#include "document/PDDocInfo.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "kvCstPDFDoc.h"
#include "objects/PDRect.h"

namespace {

constexpr const char* kUsage = "Usage: orvex info [--pages RANGE] [--password PW] [--fonts] FILE\n";

std::string FormatBox(const TkvPDRect* box) {
  if (!box) return "none";
  char text[128];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", box->Left(), box->Bottom(), box->Right(),
                box->Top());
  return text;
}

void PrintText(const char* label, const std::u16string& text) {
  if (!text.empty()) std::cout << label << ": " << CodePage::WideToUtf8(text) << "\n";
}

void PrintPermissions(TkvPDDocument& document) {
  const TkvPDPermissions& p = document.Permissions();
  auto yesNo = [](bool granted) { return granted ? "yes" : "no"; };
  std::cout << "Owner access: " << yesNo(document.BaseDoc()->OwnerAccess()) << "\n";
  std::cout << "Permissions: print:" << yesNo(p.AllowPrint)
            << " high-resolution-print:" << yesNo(p.AllowHighResPrint)
            << " modify:" << yesNo(p.AllowModify) << " copy:" << yesNo(p.AllowCopy)
            << " annotations:" << yesNo(p.AllowAnnotation)
            << " form-fill:" << yesNo(p.AllowFormFill)
            << " accessibility:" << yesNo(p.AllowAccessibility)
            << " document-assembly:" << yesNo(p.AllowDocAssembly) << "\n";
}

void PrintDocument(TkvPDDocument& document, const PageRange& range) {
  TkvPDDocInfo& info = *document.DocInfo();
  std::cout << "PDF version: 1." << int{document.Version()} << "\n";
  std::cout << "Pages: " << document.PageCount() << "\n";
  std::cout << "Encrypted: " << (document.Encrypted() ? "yes" : "no") << "\n";
  if (document.Encrypted()) PrintPermissions(document);
  for (const char* key : {"Title", "Author", "Subject", "Keywords", "Creator", "Producer"}) {
    PrintText(key, info.WideText(key));
  }
  if (std::string date = info.CreationDate(); !date.empty())
    std::cout << "CreationDate: " << date << "\n";
  if (std::string date = info.ModDate(); !date.empty()) std::cout << "ModDate: " << date << "\n";

  for (int32_t number : range.Pages(document.PagesFound())) {
    TkvPDPage* page = document.Page(number);
    if (!page) {
      std::cerr << "orvex: page " << number << " cannot be read\n";
      continue;
    }
    const TkvPDRect* media = page->MediaBox();
    const TkvPDRect* crop = page->CropBox();
    std::cout << "Page " << number << " MediaBox: " << FormatBox(media) << "\n";
    std::cout << "Page " << number << " CropBox: " << FormatBox(crop ? crop : media) << "\n";
    std::cout << "Page " << number << " Rotate: " << page->Rotate() << "\n";
  }
  // Last, so that a repair that reading the pages called for is told as well.
  if (document.BaseDoc()->Repaired()) std::cout << "Repaired: yes\n";
}

// One line per font, fields separated by tabs: "Font", the BaseFont, embedded, kind, encoding,
// ToUnicode, object number. What could not be read goes to the error stream.
void PrintFonts(const TkvPDFFontList& list) {
  auto yesNo = [](bool value) { return value ? "yes" : "no"; };
  for (const TkvPDFFontInfo& font : list.Fonts) {
    std::cout << "Font\t" << font.BaseFont << "\t" << yesNo(font.Embedded) << "\t" << font.Kind
              << "\t" << font.Encoding << "\t" << yesNo(font.HasToUnicode) << "\t"
              << (font.ObjectNumber >= 0 ? std::to_string(font.ObjectNumber) : "-") << "\n";
  }
  for (const std::string& problem : list.Problems) std::cerr << "orvex: " << problem << "\n";
}

}  // namespace

int RunInfoCommand(int argc, char** argv) {
  Options options(argc, argv, 2, {"pages", "password"}, {"fonts"});
  if (!options.Ok() || options.Operands().size() != 1) {
    if (!options.Ok()) std::cerr << "orvex info: " << options.Error() << "\n";
    std::cerr << kUsage;
    return 1;
  }
  PageRange range = PageRange::All();
  if (auto text = options.Value("pages")) {
    auto parsed = PageRange::Parse(*text);
    if (!parsed) {
      std::cerr << "orvex info: bad page range '" << *text << "'\n";
      return 1;
    }
    range = *parsed;
  }
  try {
    TkvCustomPDFDocument component;
    TkvDocumentSource source;
    source.FileName = options.Operands()[0];
    source.Password = options.Value("password").value_or("");
    component.LoadFromSource(source);
    TkvPDDocument& document = *component.Document();
    if (options.Flag("fonts")) {
      PrintFonts(component.FontList(range.Pages(document.PagesFound())));
    } else {
      PrintDocument(document, range);
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
