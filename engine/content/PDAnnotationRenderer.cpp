#include "content/PDAnnotationRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/PDAppearanceStream.h"
#include "content/PDExportDevice.h"
#include "content/PDForm.h"
#include "content/PDMadeAppearance.h"
#include "content/PDOptionalContent.h"
#include "content/PDResource.h"
#include "content/PDState.h"
#include "content/PDXObject.h"
#include "document/PDCatalog.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"

namespace {

constexpr int32_t kInvisible = 1;
constexpr int32_t kHidden = 2;
constexpr int32_t kNoView = 32;

// The box of a form after its matrix, as (left, bottom, right, top).
void TransformedBox(TkvPDForm& form, double box[4]) {
  const TkvPDRect* bbox = form.GetBBox();
  if (!bbox) return;
  TkvPDMatrix m = form.GetMatrix() ? *form.GetMatrix() : TkvPDMatrix();
  double xs[4], ys[4];
  double corners[4][2] = {{bbox->Left(), bbox->Bottom()},
                          {bbox->Right(), bbox->Bottom()},
                          {bbox->Right(), bbox->Top()},
                          {bbox->Left(), bbox->Top()}};
  for (int i = 0; i < 4; ++i) m.Transform(corners[i][0], corners[i][1], xs[i], ys[i]);
  box[0] = *std::min_element(xs, xs + 4);
  box[1] = *std::min_element(ys, ys + 4);
  box[2] = *std::max_element(xs, xs + 4);
  box[3] = *std::max_element(ys, ys + 4);
}

std::string ValueText(TkvPDBaseObject* value) {
  if (value && value->IsName()) return static_cast<TkvPDName*>(value)->Value();
  if (value && value->IsString()) return static_cast<TkvPDString*>(value)->TextValue();
  return {};
}

}  // namespace

void TkvPDAnnotationRenderer::Draw(TkvPDExportDevice& device, int pageNumber,
                                   const TkvPDMatrix& pageMatrix) {
  FPageMatrix = pageMatrix;
  TkvPDBaseObject* annots = FPage.Dict()->Lookup("Annots");
  if (!annots || !annots->IsArray()) return;
  auto* list = static_cast<TkvPDArray*>(annots);
  for (int i = 0; i < list->Count(); ++i) {
    TkvPDBaseObject* stored = list->GetNF(i);
    TkvPDBaseObject* annotation = list->Get(i);
    if (!annotation || !annotation->IsDictionary()) continue;
    int32_t number = stored->IsIndirectRef() ? stored->ObjNum() : -1;
    FPage.AnnotationNumbers().push_back(number);
    DrawAnnotation(device, pageNumber, static_cast<TkvPDDictionary&>(*annotation),
                   FieldValue(number), 0);
  }
}

void TkvPDAnnotationRenderer::DrawForm(TkvPDExportDevice& device, int pageNumber, TkvPDForm& form,
                                       const TkvPDRect& rect) {
  double left = std::min(rect.Left(), rect.Right()), right = std::max(rect.Left(), rect.Right());
  double bottom = std::min(rect.Bottom(), rect.Top()), top = std::max(rect.Bottom(), rect.Top());
  // The appearance box, after the form's matrix, is fitted into the rectangle.
  double box[4] = {0, 0, right - left, top - bottom};
  TransformedBox(form, box);
  double sx = box[2] > box[0] ? (right - left) / (box[2] - box[0]) : 1;
  double sy = box[3] > box[1] ? (top - bottom) / (box[3] - box[1]) : 1;
  TkvPDMatrix placement(sx, 0, 0, sy, left - sx * box[0], bottom - sy * box[1]);

  TkvPDRect pageBox(left, bottom, right, top);
  TkvPDState state(0, 72, 72, &pageBox);
  state.PageNumber = pageNumber;
  state.RunContext = &FRun;
  state.CTM = placement.Multiply(FPageMatrix);

  device.ResetStateStack(state);
  device.SaveState(state);
  device.ApplyMatrix(state, placement);
  TkvPDResource* resources = form.GetResources();
  if (resources && !resources->HasOwnFonts()) resources->ShareFonts(FPageResources);
  device.DrawForm(state, form);
  device.RestoreState(state);
}

bool TkvPDAnnotationRenderer::DrawMadeAppearance(TkvPDExportDevice& device, int pageNumber,
                                                 const TkvPDDictionary& annotation) {
  std::unique_ptr<TkvPDStream> made = TkvPDMadeAppearance::Form(annotation, FDocument->BaseDoc());
  if (!made) return false;
  // Drawn where it was made to be: its box is its place on the page.
  const std::array<double, 4> bounds = *TkvPDMadeAppearance::Bounds(annotation);
  const TkvPDRect rect(bounds[0], bounds[1], bounds[2], bounds[3]);
  std::unique_ptr<TkvPDXObject> xobject =
      TkvPDXObject::CreateXObject(nullptr, FDocument, FDocument->BaseDoc(), "", made.get(), true);
  if (!xobject || xobject->Kind() != TkvXObjectKind::xkForm) return false;
  DrawForm(device, pageNumber, static_cast<TkvPDForm&>(*xobject), rect);
  return true;
}

void TkvPDAnnotationRenderer::DrawAnnotation(TkvPDExportDevice& device, int pageNumber,
                                             TkvPDDictionary& annotation,
                                             const std::string& stateName, int depth) {
  if (depth > kMaxKidsDepth || !FDrawn.insert(&annotation).second) return;
  // Pop-up notes open on demand and links are areas to click: neither is drawn.
  std::string subtype = annotation.LookupName("Subtype");
  if (subtype == "Popup" || subtype == "Link") return;
  int32_t flags = annotation.LookupInt("F", 0);
  if (flags & (kInvisible | kHidden | kNoView)) return;
  if (!TkvPDOptionalContent(FDocument).IsVisible(annotation.Lookup("OC"))) return;

  TkvPDAppearanceStream appearance(&annotation, FDocument, nullptr, stateName);
  TkvPDForm* form = appearance.Form();
  const TkvPDRect* rect = appearance.Rect();
  if (form && rect) {
    DrawForm(device, pageNumber, *form, *rect);
    return;
  }
  if (!annotation.Lookup("AP") && DrawMadeAppearance(device, pageNumber, annotation)) {
    return;
  }
  TkvPDBaseObject* kids = annotation.Lookup("Kids");
  if (!kids || !kids->IsArray()) return;
  std::string kidState = annotation.Lookup("V") && annotation.Lookup("V")->IsName()
                             ? ValueText(annotation.Lookup("V"))
                             : stateName;
  auto* list = static_cast<TkvPDArray*>(kids);
  for (int i = 0; i < list->Count(); ++i) {
    TkvPDBaseObject* kid = list->Get(i);
    if (kid && kid->IsDictionary()) {
      DrawAnnotation(device, pageNumber, static_cast<TkvPDDictionary&>(*kid), kidState, depth + 1);
    }
  }
}

std::string TkvPDAnnotationRenderer::FieldValue(int32_t annotationNumber) {
  if (annotationNumber < 0 || !FDocument || !FDocument->Catalog()) return {};
  TkvPDDictionary* form = FDocument->Catalog()->AcroForm();
  TkvPDBaseObject* fields = form ? form->Lookup("Fields") : nullptr;
  if (!fields || !fields->IsArray()) return {};
  auto* list = static_cast<TkvPDArray*>(fields);
  for (int i = 0; i < list->Count(); ++i) {
    TkvPDBaseObject* stored = list->GetNF(i);
    TkvPDBaseObject* field = list->Get(i);
    if (!field || !field->IsDictionary()) continue;
    auto* dict = static_cast<TkvPDDictionary*>(field);
    bool matches = stored->IsIndirectRef() && stored->ObjNum() == annotationNumber;
    if (!matches) {
      TkvPDBaseObject* kids = dict->Lookup("Kids");
      if (kids && kids->IsArray()) {
        auto* kidList = static_cast<TkvPDArray*>(kids);
        for (int k = 0; k < kidList->Count() && !matches; ++k) {
          TkvPDBaseObject* kid = kidList->GetNF(k);
          matches = kid && kid->IsIndirectRef() && kid->ObjNum() == annotationNumber;
        }
      }
    }
    if (matches) return ValueText(dict->Lookup("V"));
  }
  return {};
}
