#include "Options.h"

Options::Options(int argc, char** argv, int first, const std::set<std::string>& valued,
                 const std::set<std::string>& flags,
                 const std::map<std::string, std::string>& shortNames) {
  for (int i = first; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      FHelp = true;
      continue;
    }
    auto shortName = shortNames.find(arg.substr(0, 2));
    if (shortName != shortNames.end()) {
      if (arg.size() > 2) {
        FValues[shortName->second] = arg.substr(2);
      } else if (i + 1 < argc) {
        FValues[shortName->second] = argv[++i];
      } else {
        FError = "option " + arg + " needs a value";
        return;
      }
      continue;
    }
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      FOperands.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2), value;
    size_t equals = name.find('=');
    bool inlineValue = equals != std::string::npos;
    if (inlineValue) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if (flags.count(name) && !inlineValue) {
      FFlags.insert(name);
    } else if (valued.count(name)) {
      if (!inlineValue) {
        if (i + 1 >= argc) {
          FError = "option --" + name + " needs a value";
          return;
        }
        value = argv[++i];
      }
      FValues[name] = value;
    } else {
      FError = "unknown option --" + name;
      return;
    }
  }
}

std::optional<std::string> Options::Value(const std::string& name) const {
  auto it = FValues.find(name);
  if (it == FValues.end()) return std::nullopt;
  return it->second;
}
