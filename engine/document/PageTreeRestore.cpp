#include "document/PageTreeRestore.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "document/PDBaseDoc.h"
#include "document/PDPageTree.h"
#include "document/PDReader.h"
#include "document/PDXRef.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"

namespace {

constexpr int kMaxChain = 256;

// The topmost dictionary on the page's /Parent chain; nullptr when it has no parent.
TkvPDDictionary* RootAbove(TkvPDDictionary& page) {
  std::vector<TkvPDDictionary*> chain = TkvPDPageTree::ParentChain(page, kMaxChain);
  return chain.empty() ? nullptr : chain.front();
}

std::unique_ptr<TkvPDIndirectRef> RefTo(const TkvPDBaseObject& object) {
  return std::make_unique<TkvPDIndirectRef>(object.ObjNum(), std::max(object.GenNum(), 0));
}

// A /Pages node, numbered after the last object, over pages; each page's /Parent is set
// to it.
TkvPDDictionary* NewNode(TkvPDBaseDoc& document, const std::vector<TkvPDDictionary*>& pages) {
  TkvPDXRef* xref = document.Reader()->XRef();
  const int32_t number = xref->LastNumber() + 1;
  xref->SetLastNumber(number);
  auto node = std::make_unique<TkvPDDictionary>(&document, number, 0);
  auto kids = std::make_unique<TkvPDArray>(&document);
  for (TkvPDDictionary* page : pages) {
    kids->Add(RefTo(*page));
    page->SetValue("Parent", std::make_unique<TkvPDIndirectRef>(number, 0));
  }
  node->Add("Type", std::make_unique<TkvPDName>("Pages"));
  node->Add("Kids", std::move(kids));
  node->Add("Count", std::make_unique<TkvPDInteger>(static_cast<int32_t>(pages.size())));
  TkvPDDictionary* made = node.get();
  document.AddObject(std::move(node));
  return made;
}

}  // namespace

TkvPDDictionary* RestorePageTree(TkvPDBaseDoc& document) {
  if (!document.Reader()) return nullptr;
  std::vector<TkvPDDictionary*> pages;
  std::set<TkvPDDictionary*> roots;
  for (int32_t number : document.LoosePages()) {
    auto* page = static_cast<TkvPDDictionary*>(document.GetObject(number));
    pages.push_back(page);
    roots.insert(RootAbove(*page));
  }
  if (pages.empty() || roots.size() != 1) return nullptr;
  TkvPDDictionary* root = *roots.begin();
  if (root && root->ObjNum() <= 0) return nullptr;  // a root that cannot be referred to
  if (!root) root = NewNode(document, pages);
  document.Catalog()->SetValue("Pages", RefTo(*root));
  return root;
}
