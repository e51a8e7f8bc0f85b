#pragma once

#include <string>

#include "base/PDFProcessor.h"

// The file a save writes could not be made (a missing folder, no permission to write there,
// a folder where the file should be).
ORVEX_FIXED_EXCEPTION(ExCannotCreateFile, EPDFProcessor, "Could not create file");

// The output took fewer bytes than were written to it (a full disk, a failing device).
class ExWriteFailed : public EPDFProcessor {
 public:
  explicit ExWriteFailed(const std::string& reason)
      : EPDFProcessor("Could not write file: " + reason) {}
};

// An incremental save appends to the file as it is: objects it keeps stay encrypted (or
// not) as they were, so it cannot encrypt differently.
ORVEX_FIXED_EXCEPTION(ExIncrementalEncryption, EPDFProcessor,
                      "Encryption can only be changed by a full save, not an incremental one");

// A full save writes only what can be read: without a readable page tree (nor pages to
// make one of again) the copy would have no pages at all (an incremental save keeps the
// file's bytes and is still possible).
ORVEX_FIXED_EXCEPTION(ExUnreadablePageTree, EPDFProcessor,
                      "The page tree cannot be read: a full save would lose every page");

// An encryption the writer cannot produce (it writes the RC4 levels): the copy is refused
// rather than written unreadable or unencrypted.
ORVEX_FIXED_EXCEPTION(ExUnsupportedSaveEncryption, EPDFProcessor,
                      "The document's encryption cannot be written: save it with new "
                      "encryption settings (40- or 128-bit RC4)");
