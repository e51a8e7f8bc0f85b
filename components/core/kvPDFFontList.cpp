/*
 * Lists the fonts that a set of pages can reach, by walking resource dictionaries instead of page
 * content. One lister serves all the pages: it takes a page's own resources first, then the
 * appearances of its annotations, and follows forms and Type 3 fonts into further resources. Its
 * sets of visited fonts, resources and forms hold addresses, so the objects have to stay in memory
 * until the walk ends. Those sets keep shared objects from being listed twice and end cycles.
 * Unreadable pages and fonts become messages, and the walk goes on.
 */
#include "kvPDFFontList.h"

#include <exception>
#include <memory>
#include <set>
#include <string>

#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "fonts/PD8bitFont.h"
#include "fonts/PDCIDFont.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"

namespace {

// Forms inside forms deeper than this are a loop or a hostile file.
constexpr int kMaxNesting = 32;

// The four OpenType variants share one name here; other known types keep the name the font library
// gives them.
std::string KindOf(const TkvPDFont& font) {
  switch (font.FontType()) {
    case TkvFontFileType::ftType1COT:
    case TkvFontFileType::ftTrueTypeOT:
    case TkvFontFileType::ftCIDType0COT:
    case TkvFontFileType::ftCIDType2OT:
      return "OpenType";
    case TkvFontFileType::ftUnknown:
      return "Unknown";
    default:
      return std::string(FontFileTypeName(font.FontType()));
  }
}

std::string EncodingOf(const TkvPDFont& font, TkvPDDictionary& dict) {
  std::string name;
  if (font.IsCIDFont()) {
    // The CMap as the font names it; "Custom" for an embedded one, as the CMap calls itself.
    TkvPDBaseObject* encoding = dict.Lookup("Encoding");
    if (encoding && encoding->IsStream()) name = "Custom";
    if (encoding && encoding->IsName()) name = static_cast<TkvPDName*>(encoding)->Value();
  } else {
    // The cast relies on every font that is not a CID font being a TkvPD8bitFont.
    name = static_cast<const TkvPD8bitFont&>(font).EncodingName();
  }
  return name.empty() ? "-" : name;
}

TkvPDDictionary* DictOf(TkvPDBaseObject* object) {
  return object && object->IsDictionary() ? static_cast<TkvPDDictionary*>(object) : nullptr;
}

class TFontLister {
 public:
  TFontLister(TkvPDDocument& document, TkvPDFFontList& list) : FDocument(document), FList(list) {}

  void ScanPage(TkvPDPage& page) {
    ScanResources(page.Resources(), 0);
    TkvPDBaseObject* annots = page.Dict()->Lookup("Annots");
    if (!annots || !annots->IsArray()) return;
    auto* array = static_cast<TkvPDArray*>(annots);
    for (int i = 0; i < array->Count(); ++i) ScanAnnotation(DictOf(array->Get(i)));
  }

 private:
  // The normal appearance: one stream, or a dictionary of streams by state.
  void ScanAnnotation(TkvPDDictionary* annotation) {
    TkvPDDictionary* appearances = annotation ? DictOf(annotation->Lookup("AP")) : nullptr;
    TkvPDBaseObject* normal = appearances ? appearances->Lookup("N") : nullptr;
    if (normal && normal->IsStream()) {
      ScanForm(static_cast<TkvPDStream*>(normal), 0);
    } else if (TkvPDDictionary* states = DictOf(normal)) {
      // Every state is scanned, not just the current one, so fonts of states that are not showing
      // are listed too.
      for (int i = 0; i < states->Count(); ++i) {
        TkvPDBaseObject* state = states->ValueAt(i);
        if (state && state->IsStream()) ScanForm(static_cast<TkvPDStream*>(state), 0);
      }
    }
  }

  void ScanForm(TkvPDStream* form, int depth) {
    // Marked before its resources are scanned, so a form that draws itself ends here on the second
    // visit.
    if (!FForms.insert(form).second) return;
    // A form without resources of its own gives null, which ScanResources ignores.
    ScanResources(DictOf(form->Dict()->Lookup("Resources")), depth + 1);
  }

  void ScanResources(TkvPDDictionary* resources, int depth) {
    // The depth limit is needed besides the visited set: a long chain of different dictionaries
    // never repeats, yet would deepen the recursion with each step.
    if (!resources || depth > kMaxNesting || !FResources.insert(resources).second) return;
    if (TkvPDDictionary* fonts = DictOf(resources->Lookup("Font"))) {
      for (int i = 0; i < fonts->Count(); ++i)
        ScanFont(DictOf(fonts->ValueAt(i)), fonts->KeyAt(i), depth);
    }
    if (TkvPDDictionary* xobjects = DictOf(resources->Lookup("XObject"))) {
      for (int i = 0; i < xobjects->Count(); ++i) {
        TkvPDBaseObject* xobject = xobjects->ValueAt(i);
        if (!xobject || !xobject->IsStream()) continue;
        auto* stream = static_cast<TkvPDStream*>(xobject);
        if (stream->Dict()->LookupName("Subtype") == "Form") ScanForm(stream, depth);
      }
    }
  }

  void ScanFont(TkvPDDictionary* dict, const std::string& resourceName, int depth) {
    // Marked before it is created, so a font that fails is reported once, however many pages use
    // it.
    if (!dict || !FFonts.insert(dict).second) return;
    std::unique_ptr<TkvPDFont> font;
    try {
      font = TkvPDFont::CreateFont(&FDocument, nullptr, dict, resourceName);
    } catch (const std::exception& error) {
      FList.Problems.push_back("font " + resourceName + " cannot be read: " + error.what());
      return;
    }
    // A font that could not be made without an exception is left out with no message.
    if (!font) return;
    bool type3 = font->FontType() == TkvFontFileType::ftType3;
    std::string baseFont = dict->LookupName("BaseFont");
    TkvPDBaseObject* toUnicode = dict->Lookup("ToUnicode");
    TkvPDFFontInfo info;
    info.BaseFont = baseFont.empty() ? "[none]" : baseFont;
    info.Embedded = font->Embedding() != 0 || type3;
    info.Kind = KindOf(*font);
    info.Encoding = EncodingOf(*font, *dict);
    // Only a stream counts; a ToUnicode entry that is a name leaves this false.
    info.HasToUnicode = toUnicode && toUnicode->IsStream();
    info.ObjectNumber = dict->ObjNum();
    FList.Fonts.push_back(std::move(info));
    // The glyph procedures of a Type 3 font draw with resources of their own.
    if (type3) ScanResources(static_cast<TkvPD8bitFont&>(*font).Type3Resources(), depth + 1);
  }

  TkvPDDocument& FDocument;
  TkvPDFFontList& FList;
  std::set<const TkvPDDictionary*> FFonts;
  std::set<const TkvPDDictionary*> FResources;
  std::set<const TkvPDStream*> FForms;
};

}  // namespace

TkvPDFFontList TkvPDFFontList::Collect(TkvPDDocument& document, const std::vector<int>& pages) {
  TkvPDFFontList list;
  // The lister writes into list by reference, so list is declared first and outlives it.
  TFontLister lister(document, list);
  for (int number : pages) {
    TkvPDPage* page = document.Page(number);
    if (!page) {
      list.Problems.push_back("page " + std::to_string(number) + " cannot be read");
      // A bad page does not end the collection; a number given twice is reported twice.
      continue;
    }
    lister.ScanPage(*page);
  }
  return list;
}
