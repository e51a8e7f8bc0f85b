#pragma once

#include "content/PDXObject.h"

// A PostScript XObject. It is recognised and never drawn.
class TkvPDPostScript : public TkvPDXObject {
 public:
  using TkvPDXObject::TkvPDXObject;
};
