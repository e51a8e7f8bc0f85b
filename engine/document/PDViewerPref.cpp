#include "document/PDViewerPref.h"

#include "objects/PDBoolean.h"
#include "objects/PDDictionary.h"

bool TkvPDViewerPref::Flag(int8_t& cached, const char* key) {
  if (cached < 0) {
    TkvPDBaseObject* value = FDict ? FDict->Lookup(key) : nullptr;
    cached = value && value->IsBoolean() && static_cast<TkvPDBoolean*>(value)->Value() ? 1 : 0;
  }
  return cached == 1;
}
