#pragma once

#include "base/PDFProcessor.h"

// A CMap program holds a token where a number must stand (or a number too large to hold).
ORVEX_FIXED_EXCEPTION(ExCMapConvertError, EPDFProcessor, "Invalid number in CMap");
