#pragma once

#include <QString>

#include "kvDocumentSource.h"

class TkvPDFDocument;

// The document instance of a job that runs on a thread of its own, opened from the source of
// the document the job was started for. Empty when it opened, else why not (a message for the
// user: the file may have changed or gone since).
QString OpenJobDocument(const TkvDocumentSource& source, TkvPDFDocument& document);
