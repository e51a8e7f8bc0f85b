/*
 * Prints the text of a PDF's chosen pages to stdout, with diagnostics on stderr. Usage errors, a
 * bad page range and a failed open end the run before any page is written. After that, pages are
 * handled one at a time, so one that throws costs only its own text and turns the exit status to
 * 1.
 */
#include "TextCommand.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "CommandSupport.h"
#include "base/CodePage.h"
#include "kvCstPDFDoc.h"

namespace {

constexpr const char* kUsage =
    "Usage: orvex text [--pages RANGE] [--password PW] FILE\n"
    "Writes the text of each page in UTF-8, one line of the page a line, top of the page first;\n"
    "each page ends with a form feed.\n";

// The page's lines, blanks at their ends left out, lines of nothing but blanks skipped.
std::string PageText(TkvCustomPDFDocument& document, int page) {
  std::string text;
  for (const TkvLine& line : document.PageLines(page)) {
    std::u16string_view chars = line.Text();
    size_t first = chars.find_first_not_of(u" \u00A0");
    if (first == std::u16string_view::npos) continue;
    size_t last = chars.find_last_not_of(u" \u00A0");
    // Both indexes are inclusive, hence the + 1: for "  ab " first is 2 and last is 3, giving a
    // length of 2.
    text += CodePage::WideToUtf8(chars.substr(first, last + 1 - first));
    text += '\n';
  }
  return text;
}

}  // namespace

int RunTextCommand(int argc, char** argv) {
  Options options(argc, argv, 2, {"pages", "password"}, {});
  if (auto status = CommandSupport::CheckUsage(options, "text", kUsage, 1, 1)) return *status;
  std::optional<PageRange> range = CommandSupport::PagesOption(options, "text");
  if (!range) return 1;
  TkvCustomPDFDocument document;
  try {
    CommandSupport::OpenDocument(document, options, options.Operands()[0]);
  } catch (const std::exception& error) {
    std::cerr << "orvex text: " << error.what() << "\n";
    return 1;
  }
  int status = 0;
  for (int page : range->Pages(CommandSupport::PagesFound(document))) {
    // Stays empty if PageText throws, so a failed page still writes its form feed and later pages
    // keep their place in the output.
    std::string text;
    try {
      text = PageText(document, page);
    } catch (const std::exception& error) {
      std::cerr << "orvex text: page " << page << ": " << error.what() << "\n";
      status = 1;
    }
    text += '\f';
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  if (CommandSupport::ReportPagesNotFound(document, *range, "text")) status = 1;
  // Output is buffered, so a write error may only surface at this flush.
  return std::fflush(stdout) == 0 ? status : 1;
}
