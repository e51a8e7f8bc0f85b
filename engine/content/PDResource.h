#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/PDColorSpace.h"
#include "document/PDElement.h"

class TkvPDFont;
class TkvPDGState;
class TkvPDPattern;
class TkvPDShading;
class TkvPDXObject;

// A resource dictionary: turns its entries into fonts, colour spaces, XObjects and
// ExtGStates on first use and keeps them by name. An object named many times, here or in
// the resources of the forms drawn from here, is built once: one font program, colour
// space or form is decoded once however often a file refers to it.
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
  // Shared with the graphics states that paint with it.
  std::shared_ptr<TkvPDPattern> FindPattern(const std::string& name);
  TkvPDShading* FindShading(const std::string& name);
  // An entry of /Properties (marked-content properties such as optional content).
  TkvPDDictionary* FindProperties(const std::string& name) const;

  int GetFontCount();
  // The fonts of the "Font" dictionary in dictionary order.
  const std::vector<TkvPDFont*>& GetFontList();
  // Uses another resource object's fonts (without owning them) when this one has none.
  void ShareFonts(TkvPDResource* source) { FSharedFonts = source; }
  // The resources this one is used from (a form's resources: those the form is drawn
  // from); fonts and colour spaces built for an object are shared with them. The parent
  // outlives this one.
  void SetParent(TkvPDResource* parent) { FParent = parent; }
  bool HasOwnFonts();

  // A prefix for the kind followed by a random number below 2147483647.
  static std::string NewResourceName(TkvResourceKind kind);

 private:
  TkvPDDictionary* SubDictionary(const char* key) const;
  void LoadFonts();
  // The font for fontDict under name: one built before for the same dictionary, here or
  // (except Type 3 fonts, whose glyphs draw with the resources they are used from) in
  // the resources this one is used from; else a new one.
  TkvPDFont* FontFor(TkvPDDictionary* fontDict, const std::string& name);
  TkvPDResource& Root() { return FParent ? FParent->Root() : *this; }

  TkvPDResource* FParent = nullptr;
  bool FFontsLoaded = false;
  // Fonts built here, by their dictionary; the root's also hold those of its forms.
  std::vector<std::unique_ptr<TkvPDFont>> FFonts;
  std::map<const TkvPDBaseObject*, TkvPDFont*> FFontsByObject;
  std::vector<TkvPDFont*> FFontList;
  std::map<std::string, TkvPDFont*> FFontsByName;
  TkvPDResource* FSharedFonts = nullptr;
  bool FColorSpacesLoaded = false;
  std::map<std::string, std::shared_ptr<const TkvPDColorSpace>> FColorSpaces;
  std::map<const TkvPDBaseObject*, std::shared_ptr<const TkvPDColorSpace>> FSpacesByObject;
  bool FXObjectsLoaded = false;
  std::vector<std::unique_ptr<TkvPDXObject>> FOwnedXObjects;
  std::map<std::string, TkvPDXObject*> FXObjects;
  bool FExtGStatesLoaded = false;
  std::map<std::string, std::unique_ptr<TkvPDGState>> FExtGStates;
  // Built on first use of each name; an entry that gives nothing stays empty.
  std::map<std::string, std::shared_ptr<TkvPDPattern>> FPatterns;
  std::map<std::string, std::unique_ptr<TkvPDShading>> FShadings;
};
