// UnknownNames: the names no mod registers, met while content is resolved at the end of loading
// (recipes, drops, aliases, liquids, biomes, ores, decorations), told once when all are known.
//
// A mod that leaves part of its content out of a run (the content of another mode, such as a
// setting being off) says so while it loads. An absent name in the namespace of such a mod is
// expected: the names of one mod are told as one warning line ("quivratools: 9 names used by
// recipes and drops are not registered") and each use in full on the detailed log (level info,
// debug.txt). Any other absent name gets its warning line of its own: no mod of the game could
// register it in any mode, so it is most likely a typo or a missing mod.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace qv {

enum class NameUse { Recipe, Drop, Alias, Liquid, Biome, Ore, Decoration };

class UnknownNames {
 public:
  // `message` is the whole warning of the use ("m: unknown item 'x' in drop of 'y'").
  void add(std::string name, NameUse use, std::string message);
  // Writes what was added: summed up for the namespaces in `left_out`, one warning each for the
  // rest; the names in `known_absent` only on the detailed log.
  void report(Log& log, const std::set<std::string>& left_out, const std::set<std::string>& known_absent = {}) const;
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    std::string name;
    NameUse use;
    std::string message;
  };
  std::vector<Entry> entries_;
};

// Hands the name to `collect` when there is one, else warns at once.
void report_unknown(Log& log, UnknownNames* collect, std::string name, NameUse use, std::string message);

// The mod namespace of an item or node name ("quivratools" for "quivratools:red_rupee"); ""
// for a name without one.
std::string name_namespace(std::string_view name);

}  // namespace qv
