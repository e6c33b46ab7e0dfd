// The mob spawners: each adds at most one creature above itself when it is set, then vanishes.
#include <set>
#include <vector>

#include "games/Fernholt/mods/braxother/braxother.h"

namespace fernholt::braxother {

namespace {

using qv::Server;
using qv::Vec3s;

struct MobSpawnerRow {
  const char* name;
  const char* description;
  std::vector<SpawnChance> creatures;  // tried in order; the first whose chance comes up is added
  bool old_names = true;               // "<name>_on" and "<name>_off" stand for it
};

// Each chance is rolled once the ones before it have failed, so the order shapes the odds: Mordor
// gives an orc 1 time in 4, an uruk_hai 3/4 * 1/5 = 15%, a battle troll 3/4 * 4/5 * 1/11 = about
// 5.5%, and nothing about 54.5%.
const MobSpawnerRow kMobSpawners[] = {
    {.name = "braxother:mordorms",
     .description = "Mordor Mob Spawner",
     .creatures = {{"braxmobs:orc", 4}, {"braxmobs:uruk_hai", 5}, {"braxmobs:battle_troll", 11}}},
    {.name = "braxother:rohanms", .description = "Rohan Mob Spawner", .creatures = {{"braxmobs:rohan_guard", 3}}},
    {.name = "braxother:elfms", .description = "Elf Mob Spawner", .creatures = {{"braxmobs:elf", 2}}},
    {.name = "braxother:hobbitms", .description = "Hobbit Mob Spawner", .creatures = {{"braxmobs:hobbit", 2}}},
    {.name = "braxother:gondorms", .description = "Gondor Mob Spawner", .creatures = {{"braxmobs:gondor_guard", 3}}},
    {.name = "braxother:angmarms", .description = "Angmar Mob Spawner", .creatures = {{"braxmobs:half_troll", 2}}},
    {.name = "braxother:dwarfms", .description = "Dwarf Mob Spawner", .creatures = {{"braxmobs:dwarf", 2}},
     .old_names = false},
};

// Held as server state, so a creature without a registered entity is warned about once per server,
// however many spawners ask for it.
struct MissingCreatures {
  std::set<std::string> logged;
};

// Runs from on_construct, so the spawner is already gone when the set_node that placed it returns.
// If every roll fails, the node is cleared just the same.
void spawn_and_vanish(Server& server, Vec3s pos, const std::vector<SpawnChance>& creatures) {
  for (const SpawnChance& c : creatures) {
    if (server.pcg().range(1, c.one_in) != 1) continue;
    const qv::Vec3f above{static_cast<float>(pos.x), pos.y + 1.0f, static_cast<float>(pos.z)};
    if (server.objects().entity_def(c.creature)) server.objects().add_entity(server, above, c.creature);
    else if (server.state<MissingCreatures>().logged.insert(c.creature).second)
      server.log().warning(std::string("braxother: creature '") + c.creature + "' is not registered");
    // A creature that comes up but is not registered uses up the turn too: the later entries are
    // not tried in its place.
    break;
  }
  server.set_node(pos, {"air", 0, 0});
}

qv::NodeDef mob_spawner_def(const MobSpawnerRow& row) {
  // The callback keeps its own copy of the list, so it does not depend on the row it was built
  // from.
  const std::vector<SpawnChance> creatures = row.creatures;
  return {.description = row.description,
          .groups = {{"not_in_creative_inventory", 1}, {"dig_immediate", 3}},
          .drawtype = "glasslike",
          .tiles = {"braxother_air.png"},
          .paramtype = "light",
          .walkable = false,
          .pointable = false,
          .buildable_to = true,
          .is_ground_content = false,
          .sunlight_propagates = true,
          .drop = "",
          .on_construct = [creatures](Server& s, Vec3s pos) { spawn_and_vanish(s, pos, creatures); }};
}

}  // namespace

void init_mob_spawners(qv::ModContext& ctx) {
  for (const MobSpawnerRow& row : kMobSpawners) {
    // A failed registration is logged and the loop goes on with the next spawner.
    if (auto r = ctx.registry().register_node(row.name, mob_spawner_def(row)); !r)
      ctx.server().log().error("braxother: " + r.error);
    if (!row.old_names) continue;
    // Names such as "braxother:elfms_on" in stored maps or commands thus lead to
    // "braxother:elfms".
    for (const char* suffix : {"_on", "_off"}) ctx.registry().register_alias(std::string(row.name) + suffix, row.name);
  }
}

}  // namespace fernholt::braxother
