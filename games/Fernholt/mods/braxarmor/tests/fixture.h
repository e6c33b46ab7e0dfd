// A Fernholt test world with the base mod, the gravestone and `braxarmor`, and helpers that wear
// and take off pieces through the server's inventory moves.
#pragma once

#include <string>
#include <vector>

#include "games/Fernholt/mods/bones/bones.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxarmor::test {

inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}
inline qv::ModSpec braxarmor_mod() { return {"braxarmor", mods_dir() / "braxarmor", init}; }
inline qv::ModSpec bones_mod() { return {"bones", mods_dir() / "bones", bones::init}; }

// Stand-ins for items of other mods: a garment that also fits the legs' armour slot, and bags.
inline qv::ModSpec stand_ins() {
  return {"standin", {}, [](qv::ModContext& ctx) {
            ctx.registry().register_tool("standin:kilt", {.description = "Kilt",
                                                           .groups = {{"clothes", 1},
                                                                      {"clothes_legs", 1},
                                                                      {"armor_legs", 0},
                                                                      {"armor_heal", 50}}});
            for (int slots : {8, 16, 24})
              ctx.registry().register_tool("standin:bag" + std::to_string(slots), {.groups = {{"bagslots", slots}}});
          }};
}

struct ArmorWorld : default_::test::World {
  explicit ArmorWorld(std::vector<qv::ModSpec> extra = {}, qv::testing::TestServerOptions o = {})
      : World(with_armor(std::move(extra)), std::move(o)) {}
  static std::vector<qv::ModSpec> with_armor(std::vector<qv::ModSpec> extra) {
    extra.insert(extra.begin(), stand_ins());
    extra.insert(extra.begin(), braxarmor_mod());
    extra.insert(extra.begin(), bones_mod());
    return extra;
  }
  // Joins and lets the join's refresh run.
  qv::ObjectHandle join(const std::string& name = "alice") {
    qv::ObjectHandle r = join_near_origin(name);
    ts.step(1.1);
    return r;
  }
  // Puts `item` into main slot 1 and moves it onto a slot of a free-standing list.
  qv::ActionResult put(const std::string& player, const std::string& item, const std::string& inv,
                       const std::string& list, int slot) {
    ts.player(player).inventory().set_stack("main", 0, qv::ItemStack::from_string(reg(), item));
    return ts->inventory_move(ts.ref(player), qv::InventoryLocation::current_player(), "main", 0,
                              qv::InventoryLocation::detached(inv), list, slot, 0);
  }
  qv::ActionResult wear(const std::string& player, const std::string& item, int slot) {
    return put(player, item, armor_inventory_name(player), "armor", slot);
  }
  // Takes a slot of a free-standing list into main slot `to`.
  qv::ActionResult take(const std::string& player, const std::string& inv, const std::string& list, int slot,
                        int to = 31) {
    return ts->inventory_move(ts.ref(player), qv::InventoryLocation::detached(inv), list, slot,
                              qv::InventoryLocation::current_player(), "main", to, 0);
  }
  // Takes every worn piece off through the armour page and throws it away.
  void undress(const std::string& player) {
    for (int i = 0; i < kArmorSlots; ++i) {
      if (!server().detached().get(armor_inventory_name(player))->inventory.get_stack("armor", i).empty()) {
        EXPECT_TRUE(take(player, armor_inventory_name(player), "armor", i, 20 + i).ok);
      }
    }
    ts.player(player).inventory().set_list("main", std::vector<qv::ItemStack>(32));
  }
  const ArmorStats& stats(const std::string& player = "alice") { return *armor_stats(server(), player); }
  double armor_group(const std::string& player, const std::string& group) {
    return qv::group_value(ts.player(player).get_armor_groups(), group);
  }
  float physics(const std::string& player, float qv::PhysicsFactor::* field) {
    const auto& f = ts.player(player).physics_factors();
    auto it = f.find(kArmorPhysicsSource);
    return it == f.end() ? 1.0f : it->second.*field;
  }
};

}  // namespace fernholt::braxarmor::test
