#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The options and operands of one subcommand: "--name value", "--name=value" and flags,
// and for valued options with a one-letter short name also "-x value" and "-xvalue".
// "-h" and "--help" ask for the subcommand's usage, whatever else is given.
class Options {
 public:
  // valued: options that take a value; flags: options that do not. Unknown options and
  // missing values are errors, reported through Error(). shortNames: "-x" to the long name
  // of a valued option.
  Options(int argc, char** argv, int first, const std::set<std::string>& valued,
          const std::set<std::string>& flags,
          const std::map<std::string, std::string>& shortNames = {});

  bool Ok() const { return FError.empty(); }
  bool Help() const { return FHelp; }
  const std::string& Error() const { return FError; }
  std::optional<std::string> Value(const std::string& name) const;
  bool Flag(const std::string& name) const { return FFlags.count(name) != 0; }
  const std::vector<std::string>& Operands() const { return FOperands; }

 private:
  std::map<std::string, std::string> FValues;
  std::set<std::string> FFlags;
  std::vector<std::string> FOperands;
  std::string FError;
  bool FHelp = false;
};
