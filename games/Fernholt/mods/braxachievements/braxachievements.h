// Fernholt's achievements, the mod `braxachievements`.
//
// The rest of the game reports events through three calls and relies on nothing they answer:
// `unlock` (a player earned an achievement; again changes nothing), `equip` (an armour piece went
// into or out of the player's armour slots) and `kill` (a guard-handled creature died while
// attacking the player). Each player's record is a table in `players` keyed by the player's name
// (the shape the record helpers ensure: `name`, `unlocked` holding achievement names, counter
// tables and numbers); this core adds the counters `equip` and `kill`. An award tells the player
// with a chat line and saves every record to "achievements.txt" in the save folder, atomically;
// the records are saved again at shut-down. A file that does not read is reported and kept aside.
#pragma once

#include <map>
#include <set>
#include <vector>
#include <string>
#include <string_view>

#include "engine/core/value.h"
#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace fernholt::braxachievements {

inline constexpr const char* kFile = "achievements.txt";

// One achievement: its name, the number that orders the list, and what players read.
struct Definition {
  std::string name;
  int id = 0;
  std::string title, description;
};

struct BraxachievementsState {
  qv::Value players = qv::Value::table();          // player name → record table
  std::map<std::string, Definition, std::less<>> def;  // achievement name → definition
};

void init(qv::ModContext& ctx);

// The player's record, created with its name and an empty `unlocked` list when missing.
qv::Value& player_record(qv::Server& server, const std::string& player);
// True when the player has earned the achievement.
bool has_unlocked(qv::Server& server, const std::string& player, std::string_view achievement);

// The player has earned the achievement: recorded, told in chat and saved. An unknown name or an
// earned one changes nothing.
void unlock(qv::Server& server, const std::string& player, const std::string& achievement);
// An armour piece went into (+1) or out of (-1) the player's armour slots.
void equip(qv::Server& server, const qv::ItemStack& stack, qv::ObjectHandle player, int change);
// The creature (its registered name) died while the player was its target.
void kill(qv::Server& server, const std::string& creature, qv::ObjectHandle player);

// ---- record helpers ----
// One entry of a player's ordered list.
struct AchievementEntry {
  std::string name;
  bool got = false;
  bool operator==(const AchievementEntry&) const = default;
};
// Gives the table's entry of `key` the default (a new empty table) unless it has a value. A
// missing table or key is logged as an error and changes nothing.
void tbv(qv::Server& server, qv::Value* table, const qv::Value& key, qv::Value default_value = qv::Value::table());
// The player's record with every field (`name`, `unlocked`, `place`, `count`, `craft`, `eat`,
// `deaths`, `joins`, `chats`); fields already there keep their values.
qv::Value& assert_player(qv::Server& server, const std::string& name);
// The player's record; null when there is none.
const qv::Value* player(qv::Server& server, const std::string& name);
// The defined achievements, the player's earned ones first, each part by `id`.
std::vector<AchievementEntry> order_braxachievements(qv::Server& server, const std::string& name);
// The earned achievements that are defined.
std::set<std::string> completed_achievements(qv::Server& server, const std::string& name);

// Writes every record to the file; false, logged, when that fails.
bool save(qv::Server& server);

}  // namespace fernholt::braxachievements
