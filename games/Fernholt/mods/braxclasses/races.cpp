// The race and gender privileges, the friendship tests and the conversion of old privilege names.
#include <algorithm>

#include "games/Fernholt/mods/braxclasses/braxclasses.h"

namespace fernholt::braxclasses {

namespace {

struct RacePrivilege {
  const char* name;
  const char* description;
};
// These names are the stored form of a player's race and gender. Changing one would leave the
// players who hold it without a race, unless a conversion like the one below is added.
constexpr RacePrivilege kRacePrivileges[] = {
    {kWizard, "A wizard player"},       {kMale, "A male player"},       {kFemale, "A female player"},
    {"GAMEdwarf", "A dwarf player"},    {"GAMEelf", "An elf player"},   {"GAMEman", "A human player"},
    {"GAMEorc", "An orc player"},       {"GAMEhobbit", "A hobbit player"},
};

// Old gender and race names of earlier versions, tried pair by pair in this order.
struct OldPair {
  const char* gender;
  const char* race;
  const char* new_race;
  const char* new_gender;
};
// Each race appears once per gender. The order matters only for a player holding several old
// races: with "male", "dwarf" and "elf" the dwarf pair applies.
constexpr OldPair kOldPairs[] = {
    {"male", "dwarf", "GAMEdwarf", kMale},     {"male", "elf", "GAMEelf", kMale},
    {"male", "man", "GAMEman", kMale},         {"male", "orc", "GAMEorc", kMale},
    {"male", "hobbit", "GAMEhobbit", kMale},   {"female", "dwarf", "GAMEdwarf", kFemale},
    {"female", "elf", "GAMEelf", kFemale},     {"female", "man", "GAMEman", kFemale},
    {"female", "orc", "GAMEorc", kFemale},     {"female", "hobbit", "GAMEhobbit", kFemale},
};

// A type of its own, so that the source gets its own slot in the server's state, apart from
// BraxclassesState.
struct RaceRecordSource {
  RaceRecordOf source;
};

// Converts at most one pair per join and writes the privileges only when a pair matched. Once
// converted, a player no longer holds the pair, so later joins leave the result alone.
void convert_old_privileges(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p) return;
  const std::string name = p->name();
  qv::PrivSet privs = server.get_player_privs(name);
  for (const OldPair& pair : kOldPairs) {
    // Both halves must be held; an old gender without an old race, or the reverse, stays as it is.
    if (!privs.count(pair.gender) || !privs.count(pair.race)) continue;
    privs.erase(pair.gender);
    privs.erase(pair.race);
    privs.insert(pair.new_race);
    privs.insert(pair.new_gender);
    server.set_player_privs(name, privs);
    return;
  }
}

}  // namespace

// Every two different races are allies unless one of them is the orcs. The diagonal is left out,
// so a race has no entry for itself and callers compare for equality separately.
AlliesMatrix default_allies() {
  AlliesMatrix m;
  for (const char* row : races)
    for (const char* column : races)
      if (std::string_view(row) != column)
        m[row][column] = std::string_view(row) != "GAMEorc" && std::string_view(column) != "GAMEorc";
  return m;
}

AlliesMatrix& allies(qv::Server& server) { return server.state<BraxclassesState>().allies; }

// Reads one direction only: the row is the race whose view is asked, and the reverse entry may
// differ. A missing row or column counts as not allied.
bool allied(qv::Server& server, std::string_view row, std::string_view column) {
  const AlliesMatrix& m = allies(server);
  auto r = m.find(row);
  if (r == m.end()) return false;
  auto c = r->second.find(std::string(column));
  return c != r->second.end() && c->second;
}

// A player holding several races passes if any of them fits. The asking race is the row, so its
// own settings decide, not those of the player's race.
bool player_same_race_or_ally(qv::Server& server, const std::string& player, std::string_view race) {
  const qv::PrivSet privs = server.get_player_privs(player);
  for (const char* held : races) {
    if (!privs.count(held)) continue;
    if (race == held || allied(server, race, held)) return true;
  }
  return false;
}

// An empty set gives false.
bool player_race_in_table(qv::Server& server, const std::string& player, const std::set<std::string>& set) {
  const qv::PrivSet privs = server.get_player_privs(player);
  return std::any_of(set.begin(), set.end(), [&](const std::string& p) { return privs.count(p) != 0; });
}

// An empty race on either side is never a friend. Ents accept only ents; for any other race the
// entity must be an "npc" and be an ent, of the same race, or allied in the row of the asking
// race.
bool entity_same_race_or_ally(qv::Server& server, const RaceRecord& entity, std::string_view race) {
  if (race.empty() || entity.race.empty()) return false;
  // Comes before the type test, so between ents the type does not matter.
  if (race == kEnts) return entity.race == kEnts;
  if (entity.type != "npc") return false;
  return entity.race == kEnts || entity.race == race || allied(server, race, entity.race);
}

void set_race_record_source(qv::Server& server, RaceRecordOf source) {
  server.state<RaceRecordSource>().source = std::move(source);
}

bool npc_same_race_or_ally(qv::Server& server, qv::ObjectHandle object, std::string_view race) {
  const RaceRecordOf& source = server.state<RaceRecordSource>().source;
  // Until a source has been set, no entity counts as a friend; calling the empty function would
  // throw.
  if (!source) return false;
  const std::optional<RaceRecord> record = source(server, object);
  return record && entity_same_race_or_ally(server, *record, race);
}

bool obj_same_race_or_ally(qv::Server& server, qv::ObjectHandle object, std::string_view race) {
  // Players are judged by their privileges, and only an object that is no player goes to the
  // record source.
  if (const qv::PlayerObject* p = server.player(object)) return player_same_race_or_ally(server, p->name(), race);
  return npc_same_race_or_ally(server, object, race);
}

void init_races(qv::ModContext& ctx) {
  // Not given automatically to the single player or the admin: they would otherwise hold every
  // race at once, and has_race would refuse their choice in the chooser.
  for (const RacePrivilege& p : kRacePrivileges)
    ctx.registry().register_privilege(p.name, {.description = p.description,
                                               .give_to_singleplayer = false,
                                               .give_to_admin = false});
  ctx.on(ctx.server().events().on_joinplayer, convert_old_privileges);
}

}  // namespace fernholt::braxclasses
