// A test world for the adventure roster: the base mod, the creature framework, the timed effects,
// stand-ins for the items, nodes and entities of mods not loaded here, and `mobs_kez` with
// `kez_mode` on (unless the settings say otherwise), on a stone floor with a player at noon.
#pragma once

#include <string>
#include <vector>

#include "games/Ashenvael/mods/mobs_kez/internal.h"
#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"

namespace ashenvael::mobs_kez::test {

inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// What the roster names from other mods, as plain stand-ins.
inline void stand_ins(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const char* n : {":quivratools:green_rupee", ":quivratools:blue_rupee", ":quivratools:red_rupee",
                        ":quivratools:nyan_rupee", ":quivratools:red_ore", ":quivratools:blue_ore", ":quivratools:eye",
                        ":farming:carrot", ":mobs:pork_raw", ":bucket:bucket_empty", ":shields:shield_wood",
                        ":default:sword_bronze"})
    reg.register_craftitem(n, {.description = n, .stack_max = 1000});
  reg.register_node(":fire:basic_flame", {.description = "Flame", .drawtype = "firelike", .walkable = false,
                                          .buildable_to = true, .sunlight_propagates = true});
  reg.register_node(":quivra_mapgen:ganon_sphere", {.description = "Ganon Sphere", .walkable = false});
  for (const char* n : {":experience:orb", ":quivratools:heart_entity"}) {
    qv::EntityDef d;
    ctx.server().objects().register_entity(n + 1, std::move(d));
  }
}

inline std::vector<qv::ModSpec> roster_mods() {
  const auto dir = mods_dir();
  return {mobs::test::mobs_mod(),
          {"timed_effects", dir / "timed_effects", timed_effects::init},
          {"standins", qv::testing::source_path(__FILE__).parent_path(), stand_ins},
          {"mobs_kez", dir / "mobs_kez", init}};
}

struct RosterWorld : default_::test::World {
  explicit RosterWorld(mobs::test::SettingList settings = {{"kez_mode", "true"}})
      : World(roster_mods(), mobs::test::MobWorld::options(std::move(settings))) {
    join_near_origin();
    for (int x = -12; x <= 12; ++x)
      for (int z = -12; z <= 12; ++z) server().map().set_node({x, 0, z}, node("default:stone"));
  }
  qv::Node node(const std::string& name) { return qv::Node{*reg().content_id(name)}; }
  qv::ObjectHandle add(const std::string& kind, qv::Vec3f pos = {3, 1.5f, 0}) {
    return server().objects().add_entity(server(), pos, kind);
  }
  mobs::Mob mob(qv::ObjectHandle ref) {
    auto m = mobs::get_mob(server(), ref);
    EXPECT_TRUE(m.has_value());
    return *m;
  }
  bool exists(qv::ObjectHandle ref) { return server().objects().get(ref) != nullptr; }
  // Kills the creature as a hit would (drops, death sound, its death callback).
  void kill(qv::ObjectHandle ref) {
    mobs::Mob m = mob(ref);
    m.self.health = 0;
    mobs::check_for_death(m, mobs::DeathCause::Hit);
    server().objects().flush_removals();
  }
  // Entities by name within radius of pos.
  int count(const std::string& name, qv::Vec3f pos, float radius = 3) {
    int n = 0;
    for (qv::ObjectHandle r : server().objects().get_objects_inside_radius(pos, radius))
      if (const qv::EntityObject* e = server().objects().get_entity(r); e && e->name() == name) ++n;
    return n;
  }
  std::vector<std::string> items_near(qv::Vec3f pos, float radius = 3) {
    std::vector<std::string> out;
    for (qv::ObjectHandle r : server().objects().get_objects_inside_radius(pos, radius))
      if (auto* item = qv::builtin::item_entity(server(), r)) out.push_back(item->itemstring);
    return out;
  }
  void click(qv::ObjectHandle target, const std::string& wielded, const std::string& who = "alice") {
    ts.wield(who, wielded);
    server().rightclick_object(ts.ref(who), target);
  }
  qv::ItemStack hand(const std::string& who = "alice") { return ts.player(who).get_wielded_item(); }
  std::string node_at(qv::Vec3s p) { return server().node_info(p).name; }
};

}  // namespace ashenvael::mobs_kez::test
