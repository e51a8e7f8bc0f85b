#pragma once

#include <string>

#include "document/PDElement.h"

class TkvPDResource;

// An ExtGState dictionary. Only the stroke and fill alphas are read, each on first use.
class TkvPDGState : public TkvPDElement {
 public:
  TkvPDGState(TkvPDDictionary* dict, TkvPDDocument* document, TkvPDBaseDoc* baseDoc,
              std::string resourceName, TkvPDResource* owner)
      : TkvPDElement(dict, document, baseDoc),
        FResourceName(std::move(resourceName)),
        FOwner(owner) {}

  // "CA" when it is a number, else -1.
  double GetStrokeAlpha() { return Read(FStrokeAlpha, "CA"); }
  // "ca" when it is a number, else -1.
  double GetFillAlpha() { return Read(FFillAlpha, "ca"); }
  const std::string& ResourceName() const { return FResourceName; }
  TkvPDResource* Owner() const { return FOwner; }

 private:
  double Read(double& cached, const char* key);

  std::string FResourceName;
  TkvPDResource* FOwner;
  double FStrokeAlpha = -1;
  double FFillAlpha = -1;
  bool FStrokeRead = false;
  bool FFillRead = false;
};
