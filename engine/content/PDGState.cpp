#include "content/PDGState.h"

#include "objects/PDDictionary.h"

double TkvPDGState::Read(double& cached, const char* key) {
  bool& read = &cached == &FStrokeAlpha ? FStrokeRead : FFillRead;
  if (!read) {
    read = true;
    cached = FDict ? FDict->LookupNumber(key, -1) : -1;
  }
  return cached;
}
