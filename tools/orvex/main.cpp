// orvex: the command-line tool. orvex SUBCOMMAND [options] FILE
#include <cstring>
#include <iostream>
#include <string>

#include "InfoCommand.h"
#include "RenderLoader.h"
#include "SaveCommand.h"
#include "SearchCommand.h"
#include "StampCommand.h"
#include "TextCommand.h"

namespace {

constexpr const char* kUsage =
    "Usage: orvex SUBCOMMAND [options] FILE\n"
    "\n"
    "Subcommands:\n"
    "  info      print document information\n"
    "  text      print the text of pages\n"
    "  search    find text in pages\n"
    "  render    render pages to images\n"
    "  save      save a copy (full or incremental, optionally encrypted)\n"
    "  stamp     draw text or an image onto pages and save a copy\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit (after a subcommand: its own help)\n"
    "  -v, --version  show the version and exit\n";

}  // namespace

// Dispatches on the first argument alone, and the chosen handler's return value becomes the exit
// status. Requested help goes to stdout with status 0, while a missing or unknown subcommand
// prints the usage to stderr with status 1.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << kUsage;
    return 1;
  }
  // Must follow the argc check, since argv[1] may be null without arguments. Holding it as
  // std::string makes the == tests below compare characters, not pointers.
  std::string command = argv[1];
  if (command == "-h" || command == "--help" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (command == "-v" || command == "--version") {
    std::cout << "orvex " << ORVEX_VERSION << "\n";
    return 0;
  }
  // Handlers get argc and argv unshifted: the subcommand name is still at index 1 and its own
  // arguments start at 2, which is why RunTextCommand passes 2 to Options.
  if (command == "info") return RunInfoCommand(argc, argv);
  if (command == "text") return RunTextCommand(argc, argv);
  if (command == "search") return RunSearchCommand(argc, argv);
  if (command == "render") return RunRenderFromModule(argc, argv);
  if (command == "save") return RunSaveCommand(argc, argv);
  if (command == "stamp") return RunStampCommand(argc, argv);
  std::cerr << "orvex: unknown subcommand '" << command << "'\n" << kUsage;
  return 1;
}
