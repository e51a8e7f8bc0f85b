#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "content/PDMatrix.h"

class TkvPDDictionary;
class TkvPDDocument;
class TkvPDExportDevice;
class TkvPDForm;
class TkvPDRect;
class TkvPDPage;
class TkvPDResource;
struct TkvPDRunContext;

// Draws the appearances of a page's annotations after its content: each visible
// annotation's normal appearance, its bounding box fitted into the annotation rectangle;
// for a markup annotation without one, an appearance made from its entries.
class TkvPDAnnotationRenderer {
 public:
  // Annotation trees (/Kids) nested deeper than this are not walked.
  static constexpr int kMaxKidsDepth = 32;

  // pageResources lend their fonts to appearances that have none of their own; run is the
  // page render's shared run context.
  TkvPDAnnotationRenderer(TkvPDDocument* document, TkvPDPage& page, TkvPDResource* pageResources,
                          TkvPDRunContext& run)
      : FDocument(document), FPage(page), FPageResources(pageResources), FRun(run) {}

  // pageMatrix is the page set-up matrix (user space to device pixels).
  void Draw(TkvPDExportDevice& device, int pageNumber, const TkvPDMatrix& pageMatrix);

 private:
  void DrawAnnotation(TkvPDExportDevice& device, int pageNumber, TkvPDDictionary& annotation,
                      const std::string& stateName, int depth);
  // A markup annotation that came without an appearance drawn as readers draw it; false
  // when its kind or entries give nothing to draw.
  bool DrawMadeAppearance(TkvPDExportDevice& device, int pageNumber,
                          const TkvPDDictionary& annotation);
  // The form's box, after its matrix, fitted into the annotation rectangle.
  void DrawForm(TkvPDExportDevice& device, int pageNumber, TkvPDForm& form, const TkvPDRect& rect);

  TkvPDMatrix FPageMatrix;
  // The value (/V, a string's text or a name) of the interactive-form field that is the
  // annotation or has it among its kids; empty when there is none.
  std::string FieldValue(int32_t annotationNumber);

  TkvPDDocument* FDocument;
  TkvPDPage& FPage;
  TkvPDResource* FPageResources;
  TkvPDRunContext& FRun;
  std::unordered_set<const TkvPDDictionary*> FDrawn;
};
