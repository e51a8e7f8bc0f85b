#pragma once

#include <cstdint>

#include "PageRange.h"

class TkvCustomPDFDocument;

// Built into the tool and into its render module: every subcommand walks the same pages.
namespace CommandSupport {

// The pages the document's page tree actually holds: what a subcommand walks, never the
// count the file claims (a /Count of two billion over one page gives 1).
int32_t PagesFound(TkvCustomPDFDocument& component);

// When the page tree holds fewer pages than the document claims and range names some of
// the others: says so once on the standard error, as "orvex COMMAND: pages N-M cannot be
// read" ("page N" for one), and returns true.
bool ReportPagesNotFound(TkvCustomPDFDocument& component, const PageRange& range,
                         const char* command);

}  // namespace CommandSupport
