#include "InfoCommand.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommandSupport.h"
#include "PaperSize.h"
#include "PdfDate.h"
#include "base/CodePage.h"
#include "document/PDBaseDoc.h"
#include "document/PDCatalog.h"
#include "document/PDDocInfo.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "document/PDPageBox.h"
#include "kvCstPDFDoc.h"
#include "objects/PDRect.h"

namespace {

constexpr const char* kUsage =
    "Usage: orvex info [--pages RANGE] [--password PW] [--fonts] FILE\n"
    "Prints the document information, the page count, the encryption, the size of page 1 and\n"
    "the file size; with --pages the size, turn and boxes of each page of RANGE; with --fonts\n"
    "the fonts those pages use, one a line (name, embedded, kind, encoding, ToUnicode, object).\n";

// One field in the layout of pdfinfo: the label padded to 16 columns, then the value.
void PrintField(const std::string& label, const std::string& value) {
  std::printf("%-16s %s\n", (label + ":").c_str(), value.c_str());
}

std::string YesNo(bool value) {
  return value ? "yes" : "no";
}

// "yes (print:yes copy:no ...)" for an encrypted document, else "no".
std::string Encryption(TkvPDDocument& document) {
  if (!document.Encrypted()) return "no";
  const TkvPDPermissions& p = document.Permissions();
  return "yes (print:" + YesNo(p.AllowPrint) + " copy:" + YesNo(p.AllowCopy) +
         " change:" + YesNo(p.AllowModify) + " addNotes:" + YesNo(p.AllowAnnotation) +
         " fillForms:" + YesNo(p.AllowFormFill) + " accessibility:" + YesNo(p.AllowAccessibility) +
         " assemble:" + YesNo(p.AllowDocAssembly) + " printHighRes:" + YesNo(p.AllowHighResPrint) +
         " owner:" + YesNo(document.BaseDoc()->OwnerAccess()) + ")";
}

// A date of the information dictionary in ISO 8601; as written when it is not a PDF date.
std::string DateText(const TkvPDDocInfo& info, const char* key) {
  std::string written = CodePage::WideToUtf8(info.WideText(key));
  return IsoDate(written).value_or(written);
}

void PrintInformation(const TkvPDDocInfo& info) {
  for (const char* key : {"Title", "Subject", "Keywords", "Author", "Creator"}) {
    if (std::u16string text = info.WideText(key); !text.empty())
      PrintField(key, CodePage::WideToUtf8(text));
  }
  if (!info.FileProducer().empty())
    PrintField("Producer", CodePage::WideToUtf8(info.FileProducer()));
  for (const char* key : {"CreationDate", "ModDate"}) {
    if (std::string date = DateText(info, key); !date.empty()) PrintField(key, date);
  }
}

// "595.276 x 841.89 pts (A4)": the size the page is drawn at.
std::string SizeText(TkvPDPage& page) {
  const TkvPDPageBox box = page.ShownBox();
  char text[96];
  std::snprintf(text, sizeof text, "%g x %g pts", box.Width(), box.Height());
  std::string paper = PaperName(box.Width(), box.Height());
  return paper.empty() ? text : std::string(text) + " (" + paper + ")";
}

void PrintBox(int number, const char* label, const TkvPDRect* box) {
  if (!box) return;
  std::printf("Page %4d %-11s%8.2f %8.2f %8.2f %8.2f\n", number, label, box->Left(), box->Bottom(),
              box->Right(), box->Top());
}

void PrintPage(TkvPDDocument& document, int number) {
  TkvPDPage* page = document.Page(number);
  if (!page) throw std::runtime_error("page " + std::to_string(number) + " cannot be read");
  std::printf("Page %4d size:  %s\n", number, SizeText(*page).c_str());
  std::printf("Page %4d rot:   %d\n", number, page->Rotate());
  PrintBox(number, "MediaBox:", page->MediaBox());
  const TkvPDRect* crop = page->CropBox();
  PrintBox(number, "CropBox:", crop ? crop : page->MediaBox());
}

// The size and turn of page 1, which pdfinfo shows for the document.
void PrintFirstPage(TkvPDDocument& document) {
  try {
    TkvPDPage* first = document.Page(1);
    PrintField("Page size", first ? SizeText(*first) : "unknown");
    if (first) PrintField("Page rot", std::to_string(first->Rotate()));
  } catch (const std::exception& error) {
    std::cerr << "orvex info: page 1: " << error.what() << "\n";
  }
}

// pdfinfo's layout: information, pages, encryption, page sizes, file size, version. A page that
// cannot be read is reported on the error stream.
void PrintDocument(TkvCustomPDFDocument& component, const std::optional<PageRange>& pages) {
  TkvPDDocument& document = *component.Document();
  PrintInformation(*document.DocInfo());
  PrintField("Pages", std::to_string(document.PageCount()));
  PrintField("Encrypted", Encryption(document));
  std::vector<int32_t> numbers =
      pages ? pages->Pages(CommandSupport::PagesFound(component)) : std::vector<int32_t>();
  for (int32_t number : numbers) {
    try {
      PrintPage(document, number);
    } catch (const std::exception& error) {
      std::cerr << "orvex info: page " << number << ": " << error.what() << "\n";
    }
  }
  if (pages) CommandSupport::ReportPagesNotFound(component, *pages, "info");
  if (!pages && document.PageCount() > 0) PrintFirstPage(document);
  PrintField("File size", std::to_string(component.FileSize()) + " bytes");
  PrintField("PDF version", "1." + std::to_string(document.Version()));
  // Last, so that a repair that reading the pages called for is told as well.
  if (document.BaseDoc()->Repaired()) PrintField("Repaired", "yes");
  if (document.Catalog() && document.Catalog()->PageTree()->PagesGathered()) {
    PrintField("Page tree", "lost; pages found one by one");
  }
}

// One line per font, fields separated by tabs: "Font", the BaseFont, embedded, kind, encoding,
// ToUnicode, object number. What could not be read goes to the error stream.
void PrintFonts(const TkvPDFFontList& list) {
  for (const TkvPDFFontInfo& font : list.Fonts) {
    std::cout << "Font\t" << font.BaseFont << "\t" << YesNo(font.Embedded) << "\t" << font.Kind
              << "\t" << font.Encoding << "\t" << YesNo(font.HasToUnicode) << "\t"
              << (font.ObjectNumber >= 0 ? std::to_string(font.ObjectNumber) : "-") << "\n";
  }
  for (const std::string& problem : list.Problems) std::cerr << "orvex: " << problem << "\n";
}

}  // namespace

int RunInfoCommand(int argc, char** argv) {
  Options options(argc, argv, 2, {"pages", "password"}, {"fonts"});
  if (auto status = CommandSupport::CheckUsage(options, "info", kUsage, 1, 1)) return *status;
  std::optional<PageRange> range = CommandSupport::PagesOption(options, "info");
  if (!range) return 1;
  std::optional<PageRange> pages = options.Value("pages") ? range : std::nullopt;
  try {
    TkvCustomPDFDocument component;
    CommandSupport::OpenDocument(component, options, options.Operands()[0]);
    if (options.Flag("fonts")) {
      PrintFonts(component.FontList(range->Pages(CommandSupport::PagesFound(component))));
      CommandSupport::ReportPagesNotFound(component, *range, "info");
      return 0;
    }
    PrintDocument(component, pages);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "orvex info: " << error.what() << "\n";
    return 1;
  }
}
