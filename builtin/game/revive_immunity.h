// What a revive promises on the death form ("√ Immune damage"): a revived player, who stays at
// the place of death, takes no damage and loses no breath for the seconds of the setting
// `revive_immunity_time` (default 10; 0 turns it off), so a death in lava or water can be left
// alive. The player wears the armour group "immortal" meanwhile, which the engine honours for
// every kind of damage and for breath; when the time is up the group is given back as it was.
// Immunity ends early when the player leaves or respawns plainly, and is not saved. A game that
// promises it installs it (Fernholt's `braxclasses`); in Ashenvael a revive keeps nothing more.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/server/server.h"

namespace qv::builtin {

inline constexpr const char* kReviveImmunitySetting = "revive_immunity_time";
inline constexpr double kDefaultReviveImmunity = 10.0;

struct ReviveImmunity {
  struct Entry {
    double until = 0;              // game time the immunity ends
    std::optional<int> had_group;  // the player's own "immortal" rating before, if any
  };
  std::map<std::string, Entry, std::less<>> players;
};

bool is_revive_immune(Server& server, const std::string& name);
// Registers the respawn, step and leave handlers.
void install_revive_immunity(ModContext& ctx);

}  // namespace qv::builtin
