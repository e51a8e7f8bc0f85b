#include "document/PDPageTree.h"

#include <algorithm>

#include "document/PDBaseDoc.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"

namespace {

// A kid without /Type (some producers leave it out) counts as a node when it has /Kids
// and as a page otherwise.
bool HasNoType(const TkvPDDictionary& kid) {
  return kid.LookupNF("Type") == nullptr;
}

bool IsPageTreeNode(const TkvPDDictionary& kid) {
  if (kid.IsDictionaryOfType("Pages")) return true;
  TkvPDBaseObject* kids = kid.Lookup("Kids");
  return HasNoType(kid) && kids && kids->IsArray();
}

bool IsPage(const TkvPDDictionary& kid) {
  return kid.IsDictionaryOfType("Page") || (HasNoType(kid) && !IsPageTreeNode(kid));
}

}  // namespace

TkvPDPageTree::TkvPDPageTree(TkvPDDictionary* root, TkvPDDocument* document, TkvPDBaseDoc* baseDoc)
    : TkvPDElement(root, document, baseDoc) {}

TkvPDPageTree::~TkvPDPageTree() = default;

int32_t TkvPDPageTree::DeclaredCount() const {
  if (FDict) return FDict->LookupInt("Count", 0);
  return FBaseDoc ? FBaseDoc->LinearizedPageCount() : 0;
}

int32_t TkvPDPageTree::PageCount() {
  if (int32_t declared = DeclaredCount(); FDict || declared > 0) return declared;
  Build();
  return static_cast<int32_t>(FPages.size());
}

int32_t TkvPDPageTree::PagesFound() {
  Build();
  return static_cast<int32_t>(FPages.size());
}

TkvPDPage* TkvPDPageTree::Page(int32_t n) {
  if (n < 1 || n > PageCount()) return nullptr;
  Build();
  if (n > static_cast<int32_t>(FPages.size())) return nullptr;
  return FPages[static_cast<size_t>(n - 1)].get();
}

void TkvPDPageTree::Build() {
  if (FBuilt) return;
  FBuilt = true;
  bool walked = false;
  if (FDict) {
    auto rootProperty =
        TkvRefPtr<TkvPDInheritedProperty>::Adopt(new TkvPDInheritedProperty(FDict, nullptr));
    walked = Walk(FDict, rootProperty.Get(), 0);
    FVisited.clear();
  }
  // A tree that says it is empty is believed; a lost or broken one is not.
  if (FPages.empty() && (!walked || DeclaredCount() != 0)) {
    GatherLoosePages();
    FGathered = !FPages.empty();
  }
}

void TkvPDPageTree::GatherLoosePages() {
  if (!FBaseDoc) return;
  for (int32_t number : FBaseDoc->LoosePages()) {
    auto* page = static_cast<TkvPDDictionary*>(FBaseDoc->GetObject(number));
    TkvRefPtr<TkvPDInheritedProperty> parent;
    for (TkvPDDictionary* node : ParentChain(*page, kMaxDepth)) {
      parent =
          TkvRefPtr<TkvPDInheritedProperty>::Adopt(new TkvPDInheritedProperty(node, parent.Get()));
    }
    AddPage(page, number, std::max(page->GenNum(), 0), parent.Get());
  }
}

void TkvPDPageTree::AddPage(TkvPDDictionary* page, int32_t number, int32_t generation,
                            TkvPDInheritedProperty* parent) {
  auto property =
      TkvRefPtr<TkvPDInheritedProperty>::Adopt(new TkvPDInheritedProperty(page, parent));
  FPageReferences.push_back(std::make_unique<TkvPDIndirectRef>(number, generation));
  int32_t pageNumber = static_cast<int32_t>(FPages.size()) + 1;
  FPages.push_back(
      std::make_unique<TkvPDPage>(page, FDocument, FBaseDoc, this, pageNumber, property.Get()));
}

bool TkvPDPageTree::Walk(TkvPDDictionary* node, TkvPDInheritedProperty* property, int depth) {
  if (depth > kMaxDepth) return false;
  TkvPDBaseObject* kids = node->Lookup("Kids");
  if (!kids || !kids->IsArray()) return false;
  auto* list = static_cast<TkvPDArray*>(kids);
  for (int i = 0; i < list->Count(); ++i) {
    TkvPDBaseObject* stored = list->GetNF(i);
    // A node listed twice, or an ancestor listed among its own kids, is visited once.
    if (stored->IsIndirectRef() && !FVisited.insert(stored->ObjNum()).second) continue;
    TkvPDBaseObject* kid = list->Get(i);
    if (!kid || !kid->IsDictionary()) continue;
    auto* kidDict = static_cast<TkvPDDictionary*>(kid);
    if (IsPage(*kidDict)) {
      bool indirect = stored->IsIndirectRef();
      AddPage(kidDict, indirect ? stored->ObjNum() : -1, indirect ? stored->GenNum() : -1,
              property);
    } else if (IsPageTreeNode(*kidDict)) {
      auto nodeProperty =
          TkvRefPtr<TkvPDInheritedProperty>::Adopt(new TkvPDInheritedProperty(kidDict, property));
      if (!Walk(kidDict, nodeProperty.Get(), depth + 1)) return false;
    }
  }
  return true;
}

std::vector<TkvPDDictionary*> TkvPDPageTree::ParentChain(TkvPDDictionary& page, int maxDepth) {
  std::vector<TkvPDDictionary*> chain;
  TkvPDBaseObject* parent = page.Lookup("Parent");
  while (parent && parent->IsDictionary() && static_cast<int>(chain.size()) < maxDepth) {
    auto* node = static_cast<TkvPDDictionary*>(parent);
    if (node == &page || std::find(chain.begin(), chain.end(), node) != chain.end()) break;
    chain.push_back(node);
    parent = node->Lookup("Parent");
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}
