#pragma once

#include "kvCstPDFDoc.h"

// The document component applications place: the custom document with nothing added.
class TkvPDFDocument : public TkvCustomPDFDocument {};
