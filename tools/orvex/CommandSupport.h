#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ExecutableFolder.h"
#include "Options.h"
#include "PageRange.h"
#include "PagesFound.h"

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

// Opens file with the --password option into component, with the CMap folder beside the
// executable; the engine's exceptions pass through.
void OpenDocument(TkvCustomPDFDocument& component, const Options& options, const std::string& file);

}  // namespace CommandSupport
