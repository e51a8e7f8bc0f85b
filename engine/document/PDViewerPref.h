#pragma once

#include <cstdint>

#include "document/PDElement.h"

// The viewer preference flags of the catalog's /ViewerPreferences dictionary. Each flag
// is read on its first request and kept.
class TkvPDViewerPref : public TkvPDElement {
 public:
  using TkvPDElement::TkvPDElement;

  bool CenterWindow() { return Flag(FCenterWindow, "CenterWindow"); }
  bool DisplayDocTitle() { return Flag(FDisplayDocTitle, "DisplayDocTitle"); }
  bool FitWindow() { return Flag(FFitWindow, "FitWindow"); }
  bool HideMenubar() { return Flag(FHideMenubar, "HideMenubar"); }
  bool HideToolbar() { return Flag(FHideToolbar, "HideToolbar"); }
  bool HideWindowUI() { return Flag(FHideWindowUI, "HideWindowUI"); }

 private:
  // -1 not read yet, 0 false, 1 true (a boolean true, references followed).
  bool Flag(int8_t& cached, const char* key);

  int8_t FCenterWindow = -1;
  int8_t FDisplayDocTitle = -1;
  int8_t FFitWindow = -1;
  int8_t FHideMenubar = -1;
  int8_t FHideToolbar = -1;
  int8_t FHideWindowUI = -1;
};
