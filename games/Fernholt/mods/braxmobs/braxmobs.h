// Fernholt's creatures of the peoples, the mod `braxmobs`.
//
// Start-up (init): the state's roll call and hunger table, the guard file read from the save
// folder, the join, leave, per-step and shut-down hooks of the guard hunger, then the modules
// in a fixed order (modules.h), then the start module's own creatures.
//
// Guard hunger: each owned guard has a record per owner and guard name. While the owner is
// connected, its food level falls by one a minute; once used up, the guard tries once a second
// to eat from the owner's food bag (the list "bag4contents"), losing a health point for each
// try that leaves it unfed. A live guard's creature takes its record's losses at each guard
// step and hands its own damage back. The file "guard_hunger.txt" holds every record; it is
// written atomically when a guard is named, dies or starves, and at shut-down.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/value.h"
#include "engine/server/server.h"
#include "games/Fernholt/mods/mobs/mobs.h"

namespace fernholt::braxmobs {

inline constexpr const char* kGuardFile = "guard_hunger.txt";
inline constexpr const char* kFoodBag = "bag4contents";

// One owned guard's hunger, as the file keeps it.
struct HungerRecord {
  double food_level = 20;
  double health = 0;
  double eat_timer = 0;  // seconds since food_level last fell
  double timer = 0;      // seconds since the last try to eat
  double last_active_health = 0;
  // The guard's id, also on its creature, so a stale creature never takes the record of a later
  // guard of the same name; "" for records written without one (they match by name).
  std::string id;
};

// Owner name → guard name → record.
using GuardTable = std::map<std::string, std::map<std::string, HungerRecord>>;

// The foods a guard eats from the bag, tried in this order, with their food points.
struct GuardFood {
  const char* item;
  int points;
};
inline constexpr GuardFood guard_foods[] = {{"braxfarming:corn", 5}, {"farming:bread", 10}};

struct BraxmobsState {
  std::set<std::string> connected_player_names;  // the guard roll call
  GuardTable player_guards;
  // The guard file did not read at start: an owned guard without a record gets a fresh one this
  // run instead of dying.
  bool guard_file_damaged = false;
};

void init(qv::ModContext& ctx);

BraxmobsState& state(qv::Server& server);

// ---------------------------------------------------------------- guard hunger (hunger.cpp)

// The hunger step over the records of every connected owner.
void do_guard_hunger(qv::Server& server, float dtime);
// One record's share of the hunger step; false when the record starved and was removed (the
// caller drops it).
bool guard_eat(qv::Server& server, HungerRecord& record, const std::string& owner, float dtime);
// Brings a live owned guard and its record together; without a record the guard's health
// becomes 0 (its next environment check lets it die).
void guard_eat_active(mobs::Mob& m);
// Writes the table to the guard file; false, logged, when that fails.
bool save_guard_hunger(qv::Server& server);
// Reads the guard file into the table (called once at start).
void load_guard_hunger(qv::Server& server);
// The record table as the file holds it, and back (records that are not five numbers are left
// out and named in `dropped`).
qv::Value guard_table_to_value(const GuardTable& table);
GuardTable guard_table_from_value(const qv::Value& v, std::vector<std::string>* dropped = nullptr);

}  // namespace fernholt::braxmobs
