// Fernholt's races, the mod `braxclasses`.
//
// A player's race and gender are hidden privileges held in the account store: one of the five
// race privileges (or the wizard's), and `GAMEmale` or `GAMEfemale`. The mod registers them,
// keeps the four race lists (one index, in the order elf, man, orc, hobbit, dwarf), converts the
// privilege names of earlier versions at every join, and answers the friendship tests that
// race-locked doors, guards and creature groups ask. The allies matrix (which race counts which
// other race as a friend) is edited in the form "ally_settings" and kept in "allies.txt" of
// the world's save folder. State is one BraxclassesState per server.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/server/server.h"

namespace fernholt::braxclasses {

inline constexpr const char* kWizard = "GAMEwizard";
inline constexpr const char* kMale = "GAMEmale";
inline constexpr const char* kFemale = "GAMEfemale";
inline constexpr const char* kEnts = "ents";
inline constexpr const char* kAlliesPrivilege = "allies";
inline constexpr const char* kAlliesForm = "ally_settings";
inline constexpr const char* kAlliesFile = "allies.txt";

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

struct BraxclassesState {
  AlliesMatrix allies = default_allies();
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

// ---- module entry points (init runs them in this order) ----
void init_races(qv::ModContext& ctx);
void init_allies(qv::ModContext& ctx);

}  // namespace fernholt::braxclasses
