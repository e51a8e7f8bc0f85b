#include "PageRange.h"

#include <charconv>
#include <limits>
#include <set>
#include <sstream>

namespace {

constexpr int32_t kOpen = std::numeric_limits<int32_t>::max();

bool ParsePage(const std::string& text, int32_t& page) {
  auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), page);
  return error == std::errc() && ptr == text.data() + text.size() && page >= 1;
}

}  // namespace

std::optional<PageRange> PageRange::Parse(const std::string& text) {
  PageRange range;
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ',')) {
    size_t dash = part.find('-');
    Span span{};
    if (dash == std::string::npos) {
      if (!ParsePage(part, span.First)) return std::nullopt;
      span.Last = span.First;
    } else {
      std::string first = part.substr(0, dash), last = part.substr(dash + 1);
      span.First = 1;
      span.Last = kOpen;
      if (!first.empty() && !ParsePage(first, span.First)) return std::nullopt;
      if (!last.empty() && !ParsePage(last, span.Last)) return std::nullopt;
      if (first.empty() && last.empty()) return std::nullopt;
      if (span.Last < span.First) return std::nullopt;
    }
    range.FSpans.push_back(span);
  }
  if (range.FSpans.empty()) return std::nullopt;
  return range;
}

PageRange PageRange::All() {
  PageRange range;
  range.FSpans.push_back({1, kOpen});
  return range;
}

bool PageRange::Overlaps(int32_t first, int32_t last) const {
  for (const Span& span : FSpans) {
    if (span.First <= last && first <= span.Last) return true;
  }
  return false;
}

std::vector<int32_t> PageRange::Pages(int32_t pageCount) const {
  std::vector<int32_t> pages;
  std::set<int32_t> seen;
  for (const Span& span : FSpans) {
    int32_t last = std::min(span.Last, pageCount);
    // Counted wide: a span that ends at the largest page number must not overflow.
    for (int64_t page = span.First; page <= last; ++page) {
      if (seen.insert(static_cast<int32_t>(page)).second)
        pages.push_back(static_cast<int32_t>(page));
    }
  }
  return pages;
}
