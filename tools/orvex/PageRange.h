#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A set of pages written as "1-3,5,9-" ("N", "N-M", "N-" to the last page, "-M" from
// the first).
class PageRange {
 public:
  // nullopt when text is not a page range.
  static std::optional<PageRange> Parse(const std::string& text);
  // Every page.
  static PageRange All();

  // The pages of a document of pageCount pages, in the order written, each once. The
  // count is the pages a document actually has, not what its page tree claims.
  std::vector<int32_t> Pages(int32_t pageCount) const;
  // Whether any page from first to last is in the range.
  bool Overlaps(int32_t first, int32_t last) const;

 private:
  struct Span {
    int32_t First;
    int32_t Last;  // INT32_MAX: to the last page
  };
  std::vector<Span> FSpans;
};
