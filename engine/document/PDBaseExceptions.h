#pragma once

#include "base/PDFProcessor.h"
#include "objects/PDObjectExceptions.h"
#include "streams/StreamExceptions.h"

// Exceptions of the file-structure layer. "Invalid Stream" is the byte-stream layer's
// ExInvalidStream: both layers raise the same class with the same text.
ORVEX_FIXED_EXCEPTION(ExInvalidPDFFile, EPDFProcessor, "Invalid PDF Document");
ORVEX_FIXED_EXCEPTION(ExStartXrefNotFound, EPDFProcessor, "startxref not found");
ORVEX_FIXED_EXCEPTION(ExImproperCrossRefTableOrStream, EPDFProcessor,
                      "Improper Cross reference Table or Stream");
ORVEX_FIXED_EXCEPTION(ExInvalidPassword, EPDFProcessor, "Invalid password");
ORVEX_FIXED_EXCEPTION(ExPasswordRequired, EPDFProcessor,
                      "Encrypted PDF: Password required for loading");
ORVEX_FIXED_EXCEPTION(ExBadRootObj, EPDFProcessor, "Catalog not found");
ORVEX_FIXED_EXCEPTION(ExNoPageTreeObj, EPDFProcessor, "No Page Entry in Catalog");
ORVEX_FIXED_EXCEPTION(ExBadPage, EPDFProcessor, "Bad Page object");
// An /Encrypt dictionary of another security handler, or one whose version, revision or
// crypt filters the standard security handler does not know.
ORVEX_FIXED_EXCEPTION(ExUnsupportedEncryption, EPDFProcessor,
                      "Encrypted PDF: unsupported encryption (only the standard security "
                      "handler is supported)");
