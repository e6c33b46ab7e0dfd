// Fernholt's races, the mod `braxclasses`.
//
// A player's race and gender are hidden privileges held in the account store: one of the five
// race privileges (or the wizard's), and `GAMEmale` or `GAMEfemale`. The mod registers them,
// keeps the four race lists (one index, in the order elf, man, orc, hobbit, dwarf), converts the
// privilege names of earlier versions at every join, and answers the friendship tests that
// race-locked doors, guards and creature groups ask. The allies matrix (which race counts which
// other race as a friend) is edited in the form "ally_settings" and kept in "allies.txt" of
// the world's save folder. A player without a race is asked in the form "race_selector" one
// second after joining; the choice grants the privileges, hands out the race's starting kit and
// dresses the player in the race's skin (the skin layer of braxarmor). New, respawned and revived
// players are immune to damage for a while. State is one BraxclassesState per server.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/server/server.h"

namespace fernholt::braxclasses {

inline constexpr const char* kWizard = "GAMEwizard";
inline constexpr const char* kMale = "GAMEmale";
inline constexpr const char* kFemale = "GAMEfemale";
inline constexpr const char* kEnts = "ents";
inline constexpr const char* kAlliesPrivilege = "allies";
inline constexpr const char* kAlliesForm = "ally_settings";
inline constexpr const char* kAlliesFile = "allies.txt";
inline constexpr const char* kRaceSelectorForm = "race_selector";

// The race lists; every loop over races runs in this order.
inline constexpr std::array<const char*, 5> races = {"GAMEelf", "GAMEman", "GAMEorc", "GAMEhobbit", "GAMEdwarf"};
inline constexpr std::array<const char*, 5> races_prefix = {"Elven", "Human", "Orc", "Hobbit", "Dwarven"};
inline constexpr std::array<const char*, 5> races_pretty = {"Elves", "Men", "Orcs", "Hobbits", "Dwarves"};
inline constexpr std::array<const char*, 5> races_guard = {"braxmobs:elf", "braxmobs:rohan_guard", "braxmobs:orc",
                                                           "braxmobs:hobbit", "braxmobs:dwarf"};

// Row (the race that decides) → column (the other race) → friend. No entries for a race with
// itself; an absent row or entry reads as false.
using AlliesMatrix = std::map<std::string, std::map<std::string, bool>, std::less<>>;
AlliesMatrix default_allies();

// A creature as the entity test sees it: its `race` ("" when absent) and `type`.
struct RaceRecord {
  std::string race;
  std::string type;
};

// One item of a starting kit: a count, or a count drawn from the range.
struct KitItem {
  std::string name;
  int count = 1;
  std::optional<std::pair<int, int>> count_range;
};
// Items given when the step's roll (1 to 6) lies in lo..hi.
struct KitRoll {
  int lo = 1, hi = 6;
  std::vector<KitItem> items;
};
// One step of a kit: a roll is drawn first when the step has roll entries, then `always` is
// given, then the entries of the roll.
struct KitStep {
  std::vector<KitItem> always;
  std::vector<KitRoll> by_roll;
};

// The immunity durations in minutes, read once at load.
struct ImmunityTimes {
  double newplayer = 5, respawn = 1, revive = 3;
};

struct BraxclassesState {
  AlliesMatrix allies = default_allies();
  ImmunityTimes immunity;
  // Draws of the kits (lo..hi inclusive); unset: the server's generator. Tests script them.
  std::function<int(int lo, int hi)> roll;
  std::set<std::string> missing_kit_items;  // kit names reported as not registered
};

void init(qv::ModContext& ctx);

// allies[row][column]; false when absent.
bool allied(qv::Server& server, std::string_view row, std::string_view column);
// The matrix in force (read by the guards).
AlliesMatrix& allies(qv::Server& server);

// True when the player holds `race` itself or a race that the row of `race` marks as a friend.
bool player_same_race_or_ally(qv::Server& server, const std::string& player, std::string_view race);
// True when the player holds any privilege named in the set.
bool player_race_in_table(qv::Server& server, const std::string& player, const std::set<std::string>& races);
// The creature test: "ents" helps only ents; an NPC of `race`, of an ally of `race`, or of the
// ents counts; monsters and animals never do.
bool entity_same_race_or_ally(qv::Server& server, const RaceRecord& entity, std::string_view race);
// How other mods tell the tests what race record an entity carries (the creature framework
// installs one); none when the object carries none.
using RaceRecordOf = std::function<std::optional<RaceRecord>(qv::Server&, qv::ObjectHandle)>;
void set_race_record_source(qv::Server& server, RaceRecordOf source);
// The entity test on an object's record; false without one.
bool npc_same_race_or_ally(qv::Server& server, qv::ObjectHandle object, std::string_view race);
// The player test for a player, the entity test for anything else.
bool obj_same_race_or_ally(qv::Server& server, qv::ObjectHandle object, std::string_view race);

// ---- allies matrix, form and file ----
// Shows "ally_settings" to a holder of `allies`; nothing otherwise.
void show_allies_formspec(qv::Server& server, const std::string& player);
// Applies the checkbox fields of one form event from `player` to the rows the player may edit.
void change_ally_settings(qv::Server& server, const std::string& player, const qv::FormFields& fields);
// Writes the matrix to "allies.txt" (atomically); false, logged, when that fails.
bool save_allies(qv::Server& server);

// ---- race chooser, kits and skins ----
// The chooser's form text (with the movement buttons in single player).
std::string race_selector_form(bool singleplayer);
void show_race_selector(qv::Server& server, const std::string& player);
// The kit of "dwarf", "elf", "man", "orc", "hobbit" or "wizard" (empty for anything else).
const std::vector<KitStep>& kit_of(const std::string& race);
// Hands the kit out into the player's "main"; unregistered items are left out (reported once).
void give_kit(qv::Server& server, qv::ObjectHandle player, const std::string& race);

// ---- module entry points (init runs them in this order) ----
void init_races(qv::ModContext& ctx);
void init_allies(qv::ModContext& ctx);
void init_chooser(qv::ModContext& ctx);
void init_immunity(qv::ModContext& ctx);

}  // namespace fernholt::braxclasses
