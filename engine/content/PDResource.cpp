#include "content/PDResource.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <random>

#include "content/PDGState.h"
#include "content/PDPattern.h"
#include "content/PDShading.h"
#include "content/PDXObject.h"
#include "fonts/PDFont.h"
#include "objects/PDDictionary.h"

TkvPDResource::TkvPDResource(TkvPDDictionary* dict, TkvPDDocument* document, TkvPDBaseDoc* baseDoc)
    : TkvPDElement(dict, document, baseDoc) {}

TkvPDResource::~TkvPDResource() = default;

TkvPDDictionary* TkvPDResource::SubDictionary(const char* key) const {
  TkvPDBaseObject* sub = FDict ? FDict->Lookup(key) : nullptr;
  return sub && sub->IsDictionary() ? static_cast<TkvPDDictionary*>(sub) : nullptr;
}

void TkvPDResource::LoadFonts() {
  if (FFontsLoaded) return;
  FFontsLoaded = true;
  TkvPDDictionary* fonts = SubDictionary("Font");
  if (!fonts) return;
  for (int i = 0; i < fonts->Count(); ++i) {
    TkvPDBaseObject* value = fonts->ValueAt(i);
    if (!value || !value->IsDictionary()) continue;
    std::string name = fonts->KeyAt(i);
    TkvPDFont* font = FontFor(static_cast<TkvPDDictionary*>(value), name);
    if (!font || !FFontsByName.emplace(name, font).second) continue;
    if (std::find(FFontList.begin(), FFontList.end(), font) == FFontList.end()) {
      FFontList.push_back(font);
    }
  }
}

TkvPDFont* TkvPDResource::FontFor(TkvPDDictionary* fontDict, const std::string& name) {
  TkvPDResource& owner = fontDict->LookupName("Subtype") == "Type3" ? *this : Root();
  auto known = owner.FFontsByObject.find(fontDict);
  if (known != owner.FFontsByObject.end()) return known->second;
  std::unique_ptr<TkvPDFont> font = TkvPDFont::CreateFont(FDocument, FDict, fontDict, name);
  TkvPDFont* made = font.get();
  owner.FFontsByObject.emplace(fontDict, made);
  if (font) owner.FFonts.push_back(std::move(font));
  return made;
}

bool TkvPDResource::HasOwnFonts() {
  LoadFonts();
  return !FFontList.empty();
}

const std::vector<TkvPDFont*>& TkvPDResource::GetFontList() {
  LoadFonts();
  if (FFontList.empty() && FSharedFonts) return FSharedFonts->GetFontList();
  return FFontList;
}

int TkvPDResource::GetFontCount() {
  return static_cast<int>(GetFontList().size());
}

TkvPDFont* TkvPDResource::FindFont(const std::string& name) {
  LoadFonts();
  if (FFontList.empty() && FSharedFonts) return FSharedFonts->FindFont(name);
  auto it = FFontsByName.find(name);
  return it == FFontsByName.end() ? nullptr : it->second;
}

std::shared_ptr<const TkvPDColorSpace> TkvPDResource::FindColorSpace(const std::string& name) {
  if (!FColorSpacesLoaded) {
    FColorSpacesLoaded = true;
    if (TkvPDDictionary* spaces = SubDictionary("ColorSpace")) {
      auto& known = Root().FSpacesByObject;
      for (int i = 0; i < spaces->Count(); ++i) {
        std::string key = spaces->KeyAt(i);
        TkvPDBaseObject* value = spaces->ValueAt(i);
        auto it = known.find(value);
        if (it == known.end()) it = known.emplace(value, ParseColorSpace(value, key)).first;
        FColorSpaces.emplace(key, it->second);
      }
    }
  }
  auto it = FColorSpaces.find(name);
  return it == FColorSpaces.end() ? nullptr : it->second;
}

TkvPDXObject* TkvPDResource::FindXObject(const std::string& name) {
  if (!FXObjectsLoaded) {
    FXObjectsLoaded = true;
    if (TkvPDDictionary* xobjects = SubDictionary("XObject")) {
      std::map<const TkvPDBaseObject*, TkvPDXObject*> byObject;
      for (int i = 0; i < xobjects->Count(); ++i) {
        std::string key = xobjects->KeyAt(i);
        TkvPDBaseObject* value = xobjects->ValueAt(i);
        auto it = byObject.find(value);
        if (it == byObject.end()) {
          auto xobject = TkvPDXObject::CreateXObject(this, FDocument, FBaseDoc, key, value, false);
          it = byObject.emplace(value, xobject.get()).first;
          if (xobject) FOwnedXObjects.push_back(std::move(xobject));
        }
        if (it->second) FXObjects.emplace(key, it->second);
      }
    }
  }
  auto it = FXObjects.find(name);
  return it == FXObjects.end() ? nullptr : it->second;
}

TkvPDGState* TkvPDResource::FindExtGState(const std::string& name) {
  if (!FExtGStatesLoaded) {
    FExtGStatesLoaded = true;
    if (TkvPDDictionary* states = SubDictionary("ExtGState")) {
      for (int i = 0; i < states->Count(); ++i) {
        TkvPDBaseObject* value = states->ValueAt(i);
        if (!value || !value->IsDictionary()) continue;
        std::string key = states->KeyAt(i);
        FExtGStates.emplace(key, std::make_unique<TkvPDGState>(static_cast<TkvPDDictionary*>(value),
                                                               FDocument, FBaseDoc, key, this));
      }
    }
  }
  auto it = FExtGStates.find(name);
  return it == FExtGStates.end() ? nullptr : it->second.get();
}

std::shared_ptr<TkvPDPattern> TkvPDResource::FindPattern(const std::string& name) {
  auto [it, added] = FPatterns.try_emplace(name);
  if (added) {
    TkvPDDictionary* patterns = SubDictionary("Pattern");
    if (patterns) it->second = TkvPDPattern::Create(patterns->Lookup(name), FDocument, this);
  }
  return it->second;
}

TkvPDShading* TkvPDResource::FindShading(const std::string& name) {
  auto [it, added] = FShadings.try_emplace(name);
  if (added) {
    TkvPDDictionary* shadings = SubDictionary("Shading");
    if (shadings) it->second = TkvPDShading::Create(shadings->Lookup(name), this);
  }
  return it->second.get();
}

TkvPDDictionary* TkvPDResource::FindProperties(const std::string& name) const {
  TkvPDDictionary* properties = SubDictionary("Properties");
  TkvPDBaseObject* entry = properties ? properties->Lookup(name) : nullptr;
  return entry && entry->IsDictionary() ? static_cast<TkvPDDictionary*>(entry) : nullptr;
}

std::string TkvPDResource::NewResourceName(TkvResourceKind kind) {
  static constexpr std::array<const char*, 8> kPrefixes = {"PPGS",  "PPCS",  "PPPtrn", "PPShd",
                                                           "PPXbj", "PPFnt", "PPProS", "PPProp"};
  // One generator for the process; documents on several threads may name resources at once.
  static std::mutex lock;
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int32_t> number(0, 2147483646);
  std::lock_guard<std::mutex> guard(lock);
  return std::string(kPrefixes[static_cast<size_t>(kind)]) + std::to_string(number(random));
}
