// Fernholt's creatures of the peoples, the mod `braxmobs`.
//
// Guards: every creature of the peoples takes `do_custom_guard` as its `do_custom` (the framework's
// turn is skipped and the guard step runs instead: once a second, every step in an attack),
// `guard_die` as its `on_die`, and a right-click through `guard_rightclick` (feeding, a hiring
// offer, the owner's orders form "mob_settings", or a saying). Wild creatures choose targets by
// race and the allies matrix; owned guards by their owner's choices (`attack_npc_<race>`,
// `attack_player_<race>`, `whitelist`, `blacklist`; unset: monsters only). A guard kind's item
// (`register_guard_craftitem`) places an owned guard once the player names it ("mob_naming");
// the offer form "mob_hiring" and the list "mob_hiring_list" (chat command `hiring`) hand out
// those items.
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
// written atomically when a guard is named, dies or starves, and at shut-down. A file that does
// not read, wholly or in one record, is kept aside, and the guards whose records it lost get
// fresh ones when next active.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
};

// Owner name → guard name → record.
using GuardTable = std::map<std::string, std::map<std::string, HungerRecord>>;

// The records a guard file lost when it was read: those that are not five numbers; every guard
// of an owner whose entry is not a table of named records; all of them when the file did not
// read at all or holds an owner that is not a name.
struct LostGuardRecords {
  bool all = false;
  std::set<std::string> owners;
  std::set<std::pair<std::string, std::string>> guards;  // owner, guard name
  bool any() const { return all || !owners.empty() || !guards.empty(); }
  bool covers(const std::string& owner, const std::string& guard) const {
    return all || owners.contains(owner) || guards.contains({owner, guard});
  }
};

// The foods a guard eats from the bag, tried in this order, with their food points.
struct GuardFood {
  const char* item;
  int points;
};
inline constexpr GuardFood guard_foods[] = {{"braxfarming:corn", 5}, {"farming:bread", 10}};

// What a guard's right-click passes to the dispatcher: the hire money, the creature's title in
// hiring replies, its people's key (names and sayings of peoples.h) and the full hire price in
// gold ingots.
struct GuardHire {
  std::string payment = "default:gold_ingot";
  std::string mob_name;
  std::string race;
  std::optional<int> price;  // 50 when unset
  std::string item;          // the guard item a hire yields; "" for the creature's own name
};

// A naming begun by placing a guard item.
struct PendingNaming {
  std::string item;
  qv::Vec3s pos;
  int slot = 0;
};
// An offer begun at a wild guard.
struct PendingHire {
  qv::ObjectHandle mob;
  int price = 50;
  std::string mob_name, payment, item;
};
// The guard items of the hiring list rows last shown, and the selected one.
struct HiringList {
  std::vector<std::string> items;
  std::string selected;
};

struct BraxmobsState {
  std::set<std::string> connected_player_names;  // the guard roll call
  GuardTable player_guards;
  // The guard file did not read at start, wholly or in part, and was kept aside: an owned guard
  // whose record it lost gets a fresh one this run instead of dying, once. A guard whose record
  // was given or ended this run ("owner\nguard name") gets none, so one that starves later dies.
  LostGuardRecords guard_records_lost;
  std::set<std::string> guard_records_of_this_run;
  // The damaged guard file could not be copied aside: it is left as it is.
  bool guard_file_held = false;
  // Per player name: the guard whose orders form was shown last, the naming, offer and list.
  std::map<std::string, qv::ObjectHandle> edited_guard;
  std::map<std::string, PendingNaming> pending_naming;
  std::map<std::string, PendingHire> pending_hire;
  std::map<std::string, HiringList> hiring_lists;
  // Draws of the hiring (lo..hi inclusive); unset: the server's generator. Tests script them.
  std::function<int(int lo, int hi)> random;
};

void init(qv::ModContext& ctx);

BraxmobsState& state(qv::Server& server);

// ---------------------------------------------------------------- guards (guard.cpp)

// The guard step; always false, so the framework's own turn does not run.
bool do_custom_guard(mobs::Mob& m, float dtime);
// The death callback: the owner's record goes (and the file is saved); a player the creature was
// attacking is reported to the achievements core.
void guard_die(mobs::Mob& m, qv::Vec3f pos);
// The right-click dispatcher: feeding, the hiring offer, the orders form, or a name and a saying.
void guard(mobs::Mob& m, qv::ObjectHandle clicker, const GuardHire& hire);
// A kind's on_rightclick that runs the dispatcher.
std::function<void(mobs::Mob&, qv::ObjectHandle)> guard_rightclick(GuardHire hire);
// A kind's on_punch that hands the owner's punch to the dispatcher (without a price) and does
// no damage then; other punches go on to the framework.
std::function<bool(mobs::Mob&, qv::ObjectHandle, float, const qv::ToolCapabilities*, qv::Vec3f)> owner_punch_orders(
    GuardHire hire);
// The target choices: wild (race tests and the allies matrix) and owned (the owner's choices).
// Each starts an attack on the nearest accepted object in sight, when damage is on and the
// creature is not attacking.
void npc_attack(mobs::Mob& m);
void npc_guard_attack(mobs::Mob& m);
// A whole number lo..hi from the state's draw, else the server's generator.
int draw(qv::Server& server, int lo, int hi);

// ---------------------------------------------------------------- orders (orders.cpp)

inline constexpr const char* kSettingsForm = "mob_settings";
// Fills the guard's unset choices and answers its orders form.
std::string get_guard_formspec(mobs::Mob& m);
// Shows the orders form to the player and makes the guard the player's edited guard.
void show_guard_settings(mobs::Mob& m, const std::string& player);
// "a;;b" → {"a", "b"}.
std::vector<std::string> parse_name_list(const std::string& text);

// ---------------------------------------------------------------- items and naming (naming.cpp)

inline constexpr const char* kNamingForm = "mob_naming";
// Registers the guard item of a guard kind: placing it against a node asks for the guard's name.
void register_guard_craftitem(qv::ModContext& ctx, const std::string& name, const std::string& description,
                              const std::string& inventory_image);

// ---------------------------------------------------------------- hiring (hiring.cpp)

inline constexpr const char* kHiringForm = "mob_hiring";
inline constexpr const char* kHiringListForm = "mob_hiring_list";
std::string get_hiring_formspec(int price = 50);
std::string get_hiring_list_formspec(qv::Server& server, const std::string& player);
void show_hiring_list(qv::Server& server, const std::string& player);
// The offer form at a wild guard, started by the dispatcher.
void start_hiring_offer(mobs::Mob& m, qv::ObjectHandle clicker, const GuardHire& hire);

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
// The record table as the file holds it, and back (what does not read is left out and named in
// `lost`).
qv::Value guard_table_to_value(const GuardTable& table);
GuardTable guard_table_from_value(const qv::Value& v, LostGuardRecords* lost = nullptr);

}  // namespace fernholt::braxmobs
