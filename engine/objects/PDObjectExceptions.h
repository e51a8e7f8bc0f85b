#pragma once

#include "base/PDFProcessor.h"

// A value missing or of the wrong kind where an object was required.
ORVEX_FIXED_EXCEPTION(ExInvalidObject, EPDFProcessor, "Invalid Object");
