#pragma once

#include <memory>
#include <optional>
#include <string>

#include "content/PDForm.h"
#include "document/PDElement.h"
#include "objects/PDRect.h"

// The appearance of an annotation: the form chosen from its /AP /N entry for a state name.
class TkvPDAppearanceStream : public TkvPDElement {
 public:
  // stateName: the field's value, when the annotation belongs to one; else /AS decides.
  TkvPDAppearanceStream(TkvPDDictionary* annotation, TkvPDDocument* document, TkvPDBaseDoc* baseDoc,
                        std::string stateName);
  ~TkvPDAppearanceStream() override;

  // The annotation's /Rect, or nullptr.
  const TkvPDRect* Rect();
  // The chosen appearance form, or nullptr: /N itself when it is a stream; from a
  // dictionary of states, the entry for the state name, else for /AS, else "Off".

  TkvPDForm* Form();

 private:
  std::string FStateName;
  std::optional<std::unique_ptr<TkvPDRect>> FRect;
  std::optional<std::unique_ptr<TkvPDXObject>> FForm;
};
