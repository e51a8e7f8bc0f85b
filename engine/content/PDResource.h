#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/PDColorSpace.h"
#include "document/PDElement.h"

class TkvPDFont;
class TkvPDGState;
class TkvPDXObject;

// A resource dictionary: turns its entries into fonts, colour spaces, XObjects and
// ExtGStates on first use and keeps them by name.
class TkvPDResource : public TkvPDElement {
 public:
  // The prefixes of resource names the engine makes, by kind.
  enum class TkvResourceKind {
    rkExtGState,
    rkColorSpace,
    rkPattern,
    rkShading,
    rkXObject,
    rkFont,
    rkProcSet,
    rkProperties
  };

  TkvPDResource(TkvPDDictionary* dict, TkvPDDocument* document, TkvPDBaseDoc* baseDoc);
  ~TkvPDResource() override;

  TkvPDFont* FindFont(const std::string& name);
  std::shared_ptr<const TkvPDColorSpace> FindColorSpace(const std::string& name);
  TkvPDXObject* FindXObject(const std::string& name);
  TkvPDGState* FindExtGState(const std::string& name);
  // Patterns are not supported: always nullptr.
  TkvPDBaseObject* FindPattern(const std::string&) { return nullptr; }

  int GetFontCount();
  // The fonts of the "Font" dictionary in dictionary order.
  const std::vector<TkvPDFont*>& GetFontList();
  // Uses another resource object's fonts (without owning them) when this one has none.
  void ShareFonts(TkvPDResource* source) { FSharedFonts = source; }
  bool HasOwnFonts();

  // A prefix for the kind followed by a random number below 2147483647.
  static std::string NewResourceName(TkvResourceKind kind);

 private:
  TkvPDDictionary* SubDictionary(const char* key) const;
  void LoadFonts();

  bool FFontsLoaded = false;
  std::vector<std::unique_ptr<TkvPDFont>> FFonts;
  std::vector<TkvPDFont*> FFontList;
  TkvPDResource* FSharedFonts = nullptr;
  bool FColorSpacesLoaded = false;
  std::map<std::string, std::shared_ptr<const TkvPDColorSpace>> FColorSpaces;
  bool FXObjectsLoaded = false;
  std::map<std::string, std::unique_ptr<TkvPDXObject>> FXObjects;
  bool FExtGStatesLoaded = false;
  std::map<std::string, std::unique_ptr<TkvPDGState>> FExtGStates;
};
