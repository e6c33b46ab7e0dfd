// The Ashenvael mod `experience`: every player's experience, 0 to 1000.
//
// Experience orbs (the entity `experience:orb`) appear where a node of the group `xp` is dug and
// where other mods add them; a player walking into one collects it for one point ("orb", a sound
// for that player), and orbs within 3 nodes drift towards the point 0.7 above the player. Thirteen
// counts are levels: reaching one drops its reward at the player and plays "level_up". A bar at
// the bottom of the screen shows the count. The count is kept per player in the world file
// "<name>_experience" (decimal digits, written atomically at every change; read back as the number
// on its first line, blanks and a CR around it allowed, a fraction rounded down and a negative
// number as 0; a file that holds no number is reported and kept aside) and survives death and
// both respawns.
//
// Per-step order: the bar refresh runs before collection and attraction, so the bar shows a
// collection one step later.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/server/server.h"

namespace ashenvael::experience {

inline constexpr const char* kOrb = "experience:orb";
inline constexpr int kMaxExperience = 1000;
inline constexpr double kOrbLifetime = 100;

struct Level {
  int experience;
  const char* reward;  // item string
};
inline constexpr Level kLevels[] = {
    {50, "bucket:bucket_empty 1"},
    {100, "default:sword_steel 1"},
    {150, "default:goldblock 1"},
    {200, "default:ice 5"},
    {250, "bucket:bucket_empty 1"},
    {300, "default:gravel 10"},
    {350, "default:mese 1"},
    {400, "default:mese 1"},
    {450, "default:mese 1"},
    {500, "quivratools:dungeon_spawner 1"},
    {800, "quivratools:dungeon_spawner2 1"},
    {900, "default:sword_mese 1"},
    {1000, "quivratools:crest 1"},
};

// What an orb keeps while it is active (nothing is stored with its block).
struct OrbData {
  double timer = 0;
  std::optional<bool> physical_state;  // unset: fresh; true: falling; false: resting
  bool collected = false;
  bool collect = true;  // may be drawn towards a player
};

// The mod's state, owned by the server.
struct State {
  std::map<std::string, int> experience;     // read once per player, then kept
  std::map<std::string, uint32_t> bar;       // the foreground bar's HUD id per player
  std::map<std::string, int> bar_shown;      // the value the bar shows
};

// The player's experience (0 for a name whose file is missing or does not read).
int get_experience(qv::Server& server, const std::string& name);
// Caps at 1000, keeps it in memory and writes the player's file.
void set_experience(qv::Server& server, const std::string& name, int value);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::experience
