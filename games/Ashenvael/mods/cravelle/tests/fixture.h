// A test world with the base mod, the building-block mods `cravelle` relies on, `xpanes` and
// `cravelle`, then stand-ins for names of mods the game does not carry yet (the plate armour,
// the rupee, the bee's honey), and two players near the origin at noon on a stone floor.
#pragma once

#include <string>
#include <vector>

#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/cravelle/cravelle.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/doors/doors.h"
#include "games/Ashenvael/mods/dye/dye.h"
#include "games/Ashenvael/mods/screwdriver/screwdriver.h"
#include "games/Ashenvael/mods/stairs/stairs.h"
#include "games/Ashenvael/mods/wool/wool.h"
#include "games/Ashenvael/mods/xpanes/xpanes.h"

namespace ashenvael::cravelle::test {

inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// The armour pieces, the rupee and the honey as the mods loaded after it register them.
inline void register_stand_ins(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  struct Piece {
    const char* name;
    qv::Groups groups;
  };
  const Piece pieces[] = {
      {"plate_armor:helmet_steel", {{"armor_head", 10}, {"armor_heal", 0}, {"armor_use", 500}}},
      {"plate_armor:chestplate_diamond", {{"armor_torso", 20}, {"armor_heal", 12}, {"armor_use", 100}}},
      {"plate_armor:boots_bronze", {{"armor_feet", 10}, {"armor_heal", 6}, {"armor_use", 250}}},
      {"plate_armor:helmet_wood", {{"armor_head", 5}}},
  };
  for (const Piece& p : pieces)
    reg.register_tool(std::string(":") + p.name, {.description = p.name, .inventory_image = "piece.png", .groups = p.groups});
  reg.register_craftitem(":quivratools:nyan_rupee", {.description = "Nyan Rupee", .groups = {{"rupee", 1}}, .stack_max = 1000});
  reg.register_craftitem(":mobs:honey", {.description = "Honey"});
}

inline std::vector<qv::ModSpec> furniture_mods() {
  return {{"stairs", mods_dir() / "stairs", stairs::init},
          {"screwdriver", mods_dir() / "screwdriver", screwdriver::init},
          {"doors", mods_dir() / "doors", doors::init},
          {"dye", mods_dir() / "dye", dye::init},
          {"wool", mods_dir() / "wool", wool::init},
          {"xpanes", mods_dir() / "xpanes", xpanes::init},
          {"cravelle", mods_dir() / "cravelle", init},
          {"stand_ins", mods_dir() / "stand_ins", register_stand_ins}};
}

struct FurnitureWorld : default_::test::World {
  explicit FurnitureWorld(qv::testing::TestServerOptions o = {.settings = {{"time_speed", "0"}}})
      : World(furniture_mods(), std::move(o)) {
    join_near_origin("alice");
    join_near_origin("bob");
    for (int x = -4; x <= 4; ++x)
      for (int z = -4; z <= 4; ++z) ts->set_node({static_cast<int16_t>(x), 0, static_cast<int16_t>(z)}, {"default:stone", 0, 0});
  }
  qv::NodeMeta& meta(Vec3s p) { return *ts->map().meta(p); }
  qv::InventoryList& main(const std::string& who = "alice") { return *ts.player(who).inventory().get_list("main"); }
  // Moves a stack from the player's main list into a node's list, or back.
  qv::ActionResult put(const std::string& who, int from, Vec3s node, const std::string& list, int to = 0, int count = 0) {
    return ts->inventory_move(ts.ref(who), qv::InventoryLocation::current_player(), "main", from,
                              qv::InventoryLocation::node(node), list, to, count);
  }
  qv::ActionResult take(const std::string& who, Vec3s node, const std::string& list, int from, int to, int count = 0) {
    return ts->inventory_move(ts.ref(who), qv::InventoryLocation::node(node), list, from,
                              qv::InventoryLocation::current_player(), "main", to, count);
  }
  qv::ActionResult move(const std::string& who, Vec3s node, const std::string& list, int from, int to) {
    const auto loc = qv::InventoryLocation::node(node);
    return ts->inventory_move(ts.ref(who), loc, list, from, loc, list, to, 1);
  }
  void give(const std::string& who, int slot, const std::string& item) {
    main(who).set_stack(slot, qv::ItemStack::from_string(reg(), item));
  }
  // Places the wielded node item against the floor at (x, 1, z).
  qv::ActionResult place(const std::string& who, const std::string& item, Vec3s at) {
    ts.wield(who, item);
    return ts.place(who, at - Vec3s{0, 1, 0}, at);
  }
};

}  // namespace ashenvael::cravelle::test
