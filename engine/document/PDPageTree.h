#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "document/PDElement.h"
#include "document/PDPage.h"
#include "objects/PDIndirectRef.h"

// The page tree flattened into the list of pages in document order.
class TkvPDPageTree : public TkvPDElement {
 public:
  // Page-tree nodes nested deeper than this are not walked.
  static constexpr int kMaxDepth = 256;

  TkvPDPageTree(TkvPDDictionary* root, TkvPDDocument* document, TkvPDBaseDoc* baseDoc);
  ~TkvPDPageTree() override;

  // The root's /Count (0 when missing), not the number of pages the walk finds. Without a
  // root, the page count of a linearized file's linearization dictionary, else the number
  // of pages found one by one.
  int32_t PageCount();
  // Page n counted from 1; nullptr below 1, above the page count, or beyond the pages
  // found.
  TkvPDPage* Page(int32_t n);
  // The /Parent chain above a page, its top first; cut at a loop or past maxDepth nodes.
  static std::vector<TkvPDDictionary*> ParentChain(TkvPDDictionary& page, int maxDepth);
  // The number of pages the walk found.
  int32_t PagesFound();
  // The tree led to no page and the pages were gathered one by one (GatherLoosePages).
  bool PagesGathered() {
    Build();
    return FGathered;
  }
  const std::vector<std::unique_ptr<TkvPDIndirectRef>>& PageReferences() {
    Build();
    return FPageReferences;
  }

 private:
  void Build();
  // Walks a /Pages node; false when its /Kids is missing or not an array.
  bool Walk(TkvPDDictionary* node, TkvPDInheritedProperty* parent, int depth);
  // The count the file gives: the root's /Count, else the linearized page count.
  int32_t DeclaredCount() const;
  // When the tree is lost or broken before its first page: every object typed /Page, in
  // the order they stand in the file, each inheriting along its /Parent chain.
  void GatherLoosePages();
  void AddPage(TkvPDDictionary* page, int32_t number, int32_t generation,
               TkvPDInheritedProperty* parent);

  bool FBuilt = false;
  bool FGathered = false;
  std::vector<std::unique_ptr<TkvPDPage>> FPages;
  std::vector<std::unique_ptr<TkvPDIndirectRef>> FPageReferences;
  std::unordered_set<int32_t> FVisited;
};
