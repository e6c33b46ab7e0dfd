// A world with the adventure tools, `kez_mode` on unless asked, the mods they call, and
// stand-ins for the names of mods not loaded here.
#pragma once

#include "games/Ashenvael/mods/lightning/lightning.h"
#include "games/Ashenvael/mods/mana/mana.h"
#include "games/Ashenvael/mods/plate_armor/tests/fixture.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"

namespace ashenvael::quivratools::test {

// The leading colon lets this mod register names under another mod's prefix. Tests get nodes,
// items and entities they can place or count, with none of the real mods' behaviour.
inline void stand_ins(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const char* item : {":tnt:tnt", ":tnt:gunpowder", ":mobs:leather", ":dye:red", ":dye:yellow", ":dye:green",
                           ":quivra_mapgen:lavabiome_dirt"})
    reg.register_craftitem(item, {});
  reg.register_node(":fire:basic_flame", {.drawtype = "airlike", .walkable = false, .buildable_to = true});
  // These two nodes differ just in the magnetic group, 1 against 0.
  reg.register_node(":test:floortile", {.groups = {{"cracky", 1}, {"magnetic", 1}}});
  reg.register_node(":test:greenwall", {.groups = {{"cracky", 1}, {"magnetic", 0}}});
  reg.register_node(":test:plant", {.drawtype = "plantlike", .walkable = false, .buildable_to = true});
  reg.register_node(":default:water_source", {.drawtype = "liquid", .walkable = false, .liquidtype = "source"});
  auto& objects = ctx.server().objects();
  for (const char* e : {"experience:orb", "vehicles:horse", "mobs_kez:business_scrub_passive"})
    objects.register_entity(e, {.initial_properties = {.static_save = false}});
  // The 50 health is what the damage tests count from: a sword beam leaves 46 and a boomerang 49.
  qv::EntityDef creature{.initial_properties = {.hp_max = 50, .physical = false}};
  objects.register_entity("test:creature", std::move(creature));
}

inline std::vector<qv::ModSpec> tool_mods() {
  const auto dir = plate_armor::test::mods_dir();
  return {{"mana", dir / "mana", mana::init},
          {"lightning", dir / "lightning", lightning::init},
          {"quivratools", dir / "quivratools", init},
          {"test", {}, stand_ins}};
}

// The setting goes in through the server options, so it is in place before the mods run their
// init.
inline qv::testing::TestServerOptions kez(bool on) {
  qv::testing::TestServerOptions o;
  o.settings.push_back({"kez_mode", on ? "true" : "false"});
  return o;
}

struct ToolWorld : plate_armor::test::ArmourWorld {
  explicit ToolWorld(bool kez_mode = true, std::vector<qv::ModSpec> extra = {})
      : plate_armor::test::ArmourWorld(with(std::move(extra)), kez(kez_mode)) {}
  // Static because it runs while the base class is still being constructed, when no member may be
  // used yet. Extra mods go after the usual ones.
  static std::vector<qv::ModSpec> with(std::vector<qv::ModSpec> extra) {
    auto m = tool_mods();
    for (auto& e : extra) m.push_back(std::move(e));
    return m;
  }
  // Gives the server's own state by reference, so a test can replace hooks such as random or
  // set_weather in it.
  State& tools() { return ts->state<State>(); }
  // Answers -1 when there is no mana value, which keeps that case apart from a real 0.
  int mana(const std::string& name = "alice") { return mana::get(server(), name).value_or(-1); }
  void set_mana(int v, const std::string& name = "alice") { mana::set(server(), name, v); }
  // Objects without an entity behind them give null and are skipped; the name must match exactly.
  int entities(const std::string& kind) {
    int n = 0;
    for (qv::ObjectHandle ref : ts->objects().all_objects())
      if (auto* e = ts->objects().get_entity(ref); e && e->name() == kind) ++n;
    return n;
  }
  qv::Vec3s feet(const std::string& name = "alice") { return qv::round_to_node(ts.player(name).get_pos()); }
  // The sums are int, and brace initialisation refuses to narrow them silently, hence the casts.
  static qv::Vec3s at(qv::Vec3s p, int dx, int dy, int dz) {
    return {static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy), static_cast<int16_t>(p.z + dz)};
  }
};

}  // namespace ashenvael::quivratools::test
