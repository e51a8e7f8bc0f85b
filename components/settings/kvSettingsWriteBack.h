#pragma once

#include <string>

#include "kvSettingsValues.h"
#include "writer/PDCompression.h"

class TkvCustomPDFDocument;

// What the settings dialog's OK does with its values, kept apart from the widgets: the checks
// that keep a wrong setting from being saved, and what goes back into the document component.
class TkvPDFSettingsWriteBack {
 public:
  // The first problem of values for a document of pageCount pages, as the message to show;
  // empty when there is none. Encryption is checked only when it is asked for: the owner
  // password is needed and each password must match its confirmation. A page range must be
  // one the document has.
  static std::string Check(const TkvPDFSettingsValues& values, int pageCount);
  // Writes values back into document: open after save, the mail settings, the compression
  // (when "Compress Document" is checked), the information texts the user changed, and the
  // encryption when it is asked for. Call only after Check found nothing.
  static void Apply(const TkvPDFSettingsValues& values, TkvCustomPDFDocument& document);
  // The writer's compression for the two list indexes (type: Flate, Runlength; level: None,
  // Fastest, Normal, Maximum).
  static TkvPDCompression CompressionOf(int typeIndex, int levelIndex);
};
