// A small command-line reader for the sub-commands: "--name value" options, "--flag" switches
// and positional words, checked against what the command accepts.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/pos.h"

namespace qv::app {

struct ParsedArgs {
  std::map<std::string, std::string> options;  // "--world DIR" -> {"world", "DIR"}
  std::set<std::string> flags;                 // "--interactive" -> "interactive"
  std::vector<std::string> positional;
  std::string error;  // why the line was refused; empty when it was read

  bool ok() const { return error.empty(); }
  bool has(const std::string& name) const { return options.count(name) != 0; }
  std::string get(const std::string& name, const std::string& fallback = "") const;
};

struct ArgSpec {
  std::set<std::string> options;  // names that take a value
  std::set<std::string> flags;    // names without a value
  size_t max_positional = 0;
};

// "--name=value" is read like "--name value". Unknown options and missing values are errors.
ParsedArgs parse_args(const std::vector<std::string>& args, const ArgSpec& spec);

// Whole numbers within the given range; nullopt for anything else.
std::optional<long long> parse_int(const std::string& text, long long min, long long max);
std::optional<uint64_t> parse_u64(const std::string& text);
std::optional<double> parse_real(const std::string& text);
// "X,Z" and "X,Y,Z" (spaces allowed, parentheses optional) into node coordinates.
std::optional<std::pair<int, int>> parse_xz(const std::string& text);
std::optional<Vec3s> parse_xyz(const std::string& text);

}  // namespace qv::app
