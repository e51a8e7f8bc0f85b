/*
 * Recovers page objects without a page tree, by scanning the cross-reference table and fetching
 * each object in use to see whether it is a page. Pages are then sorted by where they stand in the
 * file, since object numbers need not follow that order. ParentChain separately climbs from one
 * page through its ancestors.
 */
#include "document/LoosePages.h"

#include <algorithm>
#include <tuple>

#include "base/PDFProcessor.h"
#include "document/PDBaseDoc.h"
#include "document/PDReader.h"
#include "document/PDXRef.h"
#include "objects/PDDictionary.h"

namespace {

// Where an object stands in the file: its own offset, or its object stream's and its
// index there.
std::tuple<int64_t, int32_t> FilePosition(const TkvPDXRef& xref, const TkvPDXRefEntry& entry) {
  // In a type 2 entry Offset holds the number of the object stream and Generation the index within
  // it, so the stream's own entry has to supply the file offset.
  if (entry.Type != 2) return {entry.Offset, 0};
  const int64_t stream = entry.Offset;
  // A stream number outside the table gives position -1, which sorts such a page ahead of those
  // with a real offset.
  if (stream < 0 || stream > xref.LastNumber()) return {-1, entry.Generation};
  return {xref.Entry(static_cast<int32_t>(stream)).Offset, entry.Generation};
}

bool IsPageObject(TkvPDBaseDoc& document, int32_t number) {
  try {
    TkvPDBaseObject* object = document.GetObject(number);
    return object && object->IsDictionary() &&
           static_cast<TkvPDDictionary*>(object)->IsDictionaryOfType("Page");
  } catch (const EPDFProcessor&) {
    // An object that cannot be read counts as no page, so one damaged object does not end the
    // scan.
    return false;
  }
}

}  // namespace

std::vector<int32_t> LoosePages(TkvPDBaseDoc& document) {
  TkvPDXRef* xref = document.Reader() ? document.Reader()->XRef() : nullptr;
  if (!xref) return {};
  std::vector<std::tuple<int64_t, int32_t, int32_t>> found;  // position, index, number
  const int32_t last = std::min(xref->LastNumber(), kMaxLoosePageScan);
  for (int32_t number = 1; number <= last; ++number) {
    const TkvPDXRefEntry entry = xref->Entry(number);  // a copy: a fetch may repair the table
    if (!entry.IsSet() || entry.Type == 0 || !IsPageObject(document, number)) continue;
    auto [position, index] = FilePosition(*xref, entry);
    found.emplace_back(position, index, number);
  }
  // Tuples compare by position, then index, then number: page 9 at offset 500 comes before page 4
  // at 1200, and pages sharing a stream keep their order in it.
  std::sort(found.begin(), found.end());
  std::vector<int32_t> numbers;
  numbers.reserve(found.size());
  for (const auto& [position, index, number] : found) numbers.push_back(number);
  return numbers;
}

std::vector<TkvPDDictionary*> ParentChain(TkvPDDictionary& page, int maxDepth) {
  std::vector<TkvPDDictionary*> chain;
  TkvPDBaseObject* parent = page.Lookup("Parent");
  while (parent && parent->IsDictionary() && static_cast<int>(chain.size()) < maxDepth) {
    auto* node = static_cast<TkvPDDictionary*>(parent);
    // Meeting the page itself or a node already collected means the parents form a loop; the nodes
    // gathered so far are kept.
    if (node == &page || std::find(chain.begin(), chain.end(), node) != chain.end()) break;
    chain.push_back(node);
    parent = node->Lookup("Parent");
  }
  // The climb collects the nearest parent first. If maxDepth stopped it, the first node is the
  // highest one reached, not necessarily the root.
  std::reverse(chain.begin(), chain.end());
  return chain;
}
