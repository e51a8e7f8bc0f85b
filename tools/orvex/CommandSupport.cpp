/*
 * Gives subcommands their shared start: check the usage, read the page range, open the document.
 * The first two print their own messages and report through optionals, where CheckUsage returns a
 * status to stop and PagesOption returns nullopt to stop.
 */
#include "CommandSupport.h"

#include <iostream>

#include "kvCstPDFDoc.h"

namespace CommandSupport {

std::optional<int> CheckUsage(const Options& options, const char* command, const char* usage,
                              size_t operands, int errorStatus) {
  if (options.Help()) {
    std::cout << usage;
    return 0;
  }
  if (options.Ok() && options.Operands().size() == operands) return std::nullopt;
  // A wrong operand count has no message of its own; only the usage is printed.
  if (!options.Ok()) std::cerr << "orvex " << command << ": " << options.Error() << "\n";
  std::cerr << usage;
  return errorStatus;
}

std::optional<PageRange> PagesOption(const Options& options, const char* command) {
  std::optional<std::string> text = options.Value("pages");
  if (!text) return PageRange::All();
  std::optional<PageRange> range = PageRange::Parse(*text);
  if (!range) std::cerr << "orvex " << command << ": bad page range '" << *text << "'\n";
  return range;
}

void OpenDocument(TkvCustomPDFDocument& component, const Options& options,
                  const std::string& file) {
  TkvDocumentSource source;
  source.FileName = file;
  source.Password = options.Value("password").value_or("");
  // If the executable's folder is unknown, this becomes the relative path "cmaps".
  source.CMapFolder = (ExecutableFolder() / "cmaps").string();
  component.LoadFromSource(source);
}

}  // namespace CommandSupport
