#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Options.h"
#include "PageRange.h"

class TkvCustomPDFDocument;

// What the subcommands that read one document share.
namespace CommandSupport {

// Handles -h/--help and malformed options: prints the usage (to standard output when asked
// for, else with the error to standard error) and returns the exit status to end with;
// nullopt when the command may go on. operands: how many operands the command takes.
std::optional<int> CheckUsage(const Options& options, const char* command, const char* usage,
                              size_t operands, int errorStatus);

// The --pages option, every page without it; nullopt (after a message) when it is malformed.
std::optional<PageRange> PagesOption(const Options& options, const char* command);

// The pages the document's page tree actually holds: what a subcommand walks, never the
// count the file claims (a /Count of two billion over one page gives 1).
int32_t PagesFound(TkvCustomPDFDocument& component);

// When the page tree holds fewer pages than the document claims and range names some of
// the others: says so once on the standard error, as "orvex COMMAND: pages N-M cannot be
// read", and returns true.
bool ReportPagesNotFound(TkvCustomPDFDocument& component, const PageRange& range,
                         const char* command);

// The folder of the running executable, where its module and the CMap folder are installed.
std::filesystem::path ExecutableFolder();

// Opens file with the --password option into component, with the CMap folder beside the
// executable; the engine's exceptions pass through.
void OpenDocument(TkvCustomPDFDocument& component, const Options& options, const std::string& file);

}  // namespace CommandSupport
