#include "SearchCommand.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "CommandSupport.h"
#include "Utf8.h"
#include "base/CodePage.h"
#include "kvCstPDFDoc.h"

namespace {

constexpr const char* kUsage =
    "Usage: orvex search [--case-sensitive] [--whole-words] [--pages RANGE] [--password PW]\n"
    "                    [--json] QUERY FILE\n"
    "Writes one line per match: page:position:left,top,right,bottom:line text (position: the\n"
    "match's first character in the line, from 1; the rectangle in pixels of the page at\n"
    "96 per inch, from its top-left corner), or with --json an array of matches.\n"
    "Exit status: 0 when something was found, 1 when nothing was, 2 on an error.\n";

constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kError = 2;

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string RectText(const TkvSearchRect& r, const char* separator) {
  return std::to_string(r.Left) + separator + std::to_string(r.Top) + separator +
         std::to_string(r.Right) + separator + std::to_string(r.Bottom);
}

// One match as a line: page:position:left,top,right,bottom:line text.
std::string PlainHit(const TkvSearchElement& hit) {
  return std::to_string(hit.PageNo) + ":" + std::to_string(hit.Position) + ":" +
         RectText(hit.Rect, ",") + ":" + CodePage::WideToUtf8(hit.LineText) + "\n";
}

std::string JsonHit(const TkvSearchElement& hit) {
  return "{\"page\": " + std::to_string(hit.PageNo) +
         ", \"position\": " + std::to_string(hit.Position) +
         ", \"length\": " + std::to_string(hit.Length) + ", \"rect\": [" +
         RectText(hit.Rect, ", ") +
         "], \"line\": " + JsonString(CodePage::WideToUtf8(hit.LineText)) + "}";
}

int SearchOptions(const Options& options) {
  int bits = 0;
  if (options.Flag("case-sensitive")) bits |= TkvCustomPDFDocument::kSearchCaseSensitive;
  if (options.Flag("whole-words")) bits |= TkvCustomPDFDocument::kSearchWholeWords;
  return bits;
}

// Searches every page of range, writing the hits as they come; false when a page failed.
bool SearchPages(TkvCustomPDFDocument& document, const PageRange& range,
                 const std::u16string& query, int bits, bool json, size_t& hits) {
  bool complete = true;
  for (int page : range.Pages(CommandSupport::PagesFound(document))) {
    std::vector<TkvSearchElement> results;
    try {
      document.SearchPage(page, query, results, bits);
    } catch (const std::exception& error) {
      std::cerr << "orvex search: page " << page << ": " << error.what() << "\n";
      complete = false;
    }
    std::string out;
    for (const TkvSearchElement& hit : results) {
      if (json)
        out += std::string(hits == 0 ? "\n  " : ",\n  ") + JsonHit(hit);
      else
        out += PlainHit(hit);
      ++hits;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return !CommandSupport::ReportPagesNotFound(document, range, "search") && complete;
}

}  // namespace

int RunSearchCommand(int argc, char** argv) {
  Options options(argc, argv, 2, {"pages", "password"}, {"case-sensitive", "whole-words", "json"});
  if (auto status = CommandSupport::CheckUsage(options, "search", kUsage, 2, kError)) {
    return *status;
  }
  std::optional<std::u16string> query = Utf8ToUtf16(options.Operands()[0]);
  if (!query) {
    std::cerr << "orvex search: the query is not UTF-8\n";
    return kError;
  }
  std::optional<PageRange> range = CommandSupport::PagesOption(options, "search");
  if (!range) return kError;
  TkvCustomPDFDocument document;
  try {
    CommandSupport::OpenDocument(document, options, options.Operands()[1]);
  } catch (const std::exception& error) {
    std::cerr << "orvex search: " << error.what() << "\n";
    return kError;
  }
  bool json = options.Flag("json");
  if (json) std::fputs("[", stdout);
  size_t hits = 0;
  bool complete = SearchPages(document, *range, *query, SearchOptions(options), json, hits);
  if (json) std::fputs(hits ? "\n]\n" : "]\n", stdout);
  if (std::fflush(stdout) != 0 || !complete) return kError;
  return hits ? kFound : kNotFound;
}
