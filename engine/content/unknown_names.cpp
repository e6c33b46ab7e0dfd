/*
 * Stores each use of an unknown name and later writes them all to the log in one pass. report()
 * sends a use down one of three paths: detail only for a name known to be absent, detail plus a
 * count for a mod in left_out, or a warning of its own. The counts are written after the loop,
 * when they are complete. Reporting does not empty the list, so a second call would write
 * everything again.
 */
#include "engine/content/unknown_names.h"

#include <algorithm>

#include "engine/core/text.h"

namespace qv {

namespace {

const char* use_words(NameUse use) {
  switch (use) {
    case NameUse::Recipe: return "recipes";
    case NameUse::Drop: return "drops";
    case NameUse::Alias: return "aliases";
    case NameUse::Liquid: return "liquids";
    case NameUse::Biome: return "biomes";
    case NameUse::Ore: return "ores";
    case NameUse::Decoration: return "decorations";
  }
  return "definitions";
}

// "recipes", "recipes and drops", "recipes, drops and decorations".
std::string word_list(const std::vector<std::string>& words) {
  if (words.size() <= 1) return words.empty() ? "" : words[0];
  return join(std::vector<std::string>(words.begin(), words.end() - 1), ", ") + " and " + words.back();
}

}  // namespace

// Only the first colon after an optional leading one counts: ":m:x" gives "m" and ":thing" gives
// "".
std::string name_namespace(std::string_view name) {
  if (!name.empty() && name[0] == ':') name.remove_prefix(1);
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? "" : std::string(name.substr(0, colon));
}

void UnknownNames::add(std::string name, NameUse use, std::string message) {
  entries_.push_back({std::move(name), use, std::move(message)});
}

void UnknownNames::report(Log& log, const std::set<std::string>& left_out,
                          const std::set<std::string>& known_absent) const {
  struct Tally {
    std::string mod;
    std::set<std::string> names;
    std::vector<NameUse> uses;
  };
  std::vector<Tally> tallies;  // in the order each mod's first name came
  for (const Entry& e : entries_) {
    if (known_absent.count(e.name)) {
      log.info(e.message);
      continue;
    }
    const std::string mod = name_namespace(e.name);
    if (mod.empty() || !left_out.count(mod)) {
      log.warning(e.message);
      continue;
    }
    log.info(e.message);
    auto it = std::find_if(tallies.begin(), tallies.end(), [&](const Tally& t) { return t.mod == mod; });
    if (it == tallies.end()) it = tallies.insert(tallies.end(), Tally{.mod = mod});
    // The set counts a name once however often it is used, so one name in two recipes and a drop
    // adds 1.
    it->names.insert(e.name);
    if (std::find(it->uses.begin(), it->uses.end(), e.use) == it->uses.end()) it->uses.push_back(e.use);
  }
  for (Tally& t : tallies) {
    // Sorting by enum value fixes the wording: recipes come before drops, whichever was met first.
    std::sort(t.uses.begin(), t.uses.end());
    std::vector<std::string> words;
    for (NameUse u : t.uses) words.push_back(use_words(u));
    const bool one = t.names.size() == 1;
    log.warning(t.mod + ": " + std::to_string(t.names.size()) + (one ? " name" : " names") + " used by " +
                word_list(words) + (one ? " is" : " are") + " not registered");
  }
}

void report_unknown(Log& log, UnknownNames* collect, std::string name, NameUse use, std::string message) {
  if (collect)
    collect->add(std::move(name), use, std::move(message));
  else
    log.warning(message);
}

}  // namespace qv
