// Page range expressions ("1-3, 5, 8-").
#include <charconv>
#include <string_view>

#include "kvCstPDFDoc.h"

namespace {

bool IsBlank(char c) {
  // Control characters such as tab and newline count as blanks. The test c > 0 keeps out NUL and,
  // where char is signed, bytes from 0x80 up, which would otherwise compare below a space.
  return c > 0 && c <= ' ';
}

// The items of comma text: separated by commas or blanks; an item in double quotes may hold
// both (a doubled quote inside stands for one); two commas in a row give an empty item, and
// so does a comma at the end.
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  size_t at = 0;
  auto skipBlanks = [&] {
    while (at < text.size() && IsBlank(text[at])) ++at;
  };
  skipBlanks();
  while (at < text.size()) {
    std::string item;
    // A quote is special only as the first character of an item; without a closing one the item
    // runs to the end of the text.
    if (text[at] == '"') {
      for (++at; at < text.size(); ++at) {
        if (text[at] == '"') {
          if (at + 1 < text.size() && text[at + 1] == '"') {
            item += '"';
            ++at;
            continue;
          }
          ++at;
          break;
        }
        item += text[at];
      }
    } else {
      // At a comma this gives an empty item and leaves at where it is; the comma step below then
      // moves on, so the loop still advances.
      size_t start = at;
      while (at < text.size() && !IsBlank(text[at]) && text[at] != ',') ++at;
      item.assign(text.substr(start, at - start));
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (at < text.size() && text[at] == ',') {
      if (at + 1 == text.size()) items.emplace_back();
      ++at;
      skipBlanks();
    }
  }
  return items;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole decimal integer (an optional sign, then digits), or nothing.
std::optional<int> AsInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow gives nothing, and so do trailing characters: "12x" stops at the x, short of the end.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

TkvCustomPDFDocument::TkvPageNumbers TkvCustomPDFDocument::ParsePageRange(const std::string& text,
                                                                          int pageCount) {
  std::string expression = text.empty() ? "1-" + std::to_string(pageCount) : text;
  TkvPageNumbers pages;
  for (const std::string& item : SplitCommaText(expression)) {
    size_t dash = item.find('-');
    if (dash == std::string::npos) {
      std::optional<int> page = AsInteger(item);
      if (!page) throw EInvalidPageError::InvalidRange(expression);
      if (*page < 1 || *page > pageCount) throw EInvalidPageError(*page);
      pages.push_back(*page);
      continue;
    }
    // Only a quoted item can have blanks around its dash, since blanks end an unquoted one.
    std::string_view first = Trimmed(std::string_view(item).substr(0, dash));
    std::string_view last = Trimmed(std::string_view(item).substr(dash + 1));
    // A missing side means the first or last page: with 10 pages "8-" gives 8, 9, 10 and "-3"
    // gives 1, 2, 3.
    std::optional<int> from = first.empty() ? 1 : AsInteger(first);
    std::optional<int> to = last.empty() ? pageCount : AsInteger(last);
    if (!from || !to) throw EInvalidPageError::InvalidRange(expression);
    // A reversed range is an error, not an empty one. For a document with no pages this also
    // refuses the default "1-0".
    if (*from < 1 || *to < *from || *to > pageCount) throw EInvalidPageError::InvalidRange(item);
    // Order and duplicates are kept: "3,1-3" gives 3, 1, 2, 3.
    for (int page = *from; page <= *to; ++page) pages.push_back(page);
  }
  return pages;
}
