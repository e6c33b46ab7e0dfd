// A world with the armour and the mods it reads: the base mod, timed effects, the tombstone,
// the twilight flag and the shields, plus test mods after them.
#pragma once

#include <string>
#include <vector>

#include "games/Ashenvael/mods/bones/bones.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/plate_armor/plate_armor.h"
#include "games/Ashenvael/mods/shields/shields.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"
#include "games/Ashenvael/mods/twilight/twilight.h"

namespace ashenvael::plate_armor::test {

// Builds a test server whose mod list ends with the armour mod and whatever the test adds, with
// damage switched on. The source path of this header gives the mods folder in three steps up:
// tests, plate_armor, mods. Tests join a player, dress it and then read the computed values back
// from the server state, so a join has to come before the other player helpers.
inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// Order matters: extra mods go last, so their init can build on what the armour mod registered.
inline std::vector<qv::ModSpec> armour_mods(std::vector<qv::ModSpec> extra = {}) {
  std::vector<qv::ModSpec> m{{"timed_effects", mods_dir() / "timed_effects", timed_effects::init},
                             {"bones", mods_dir() / "bones", bones::init},
                             {"twilight", mods_dir() / "twilight", twilight::init},
                             {"shields", mods_dir() / "shields", shields::init},
                             {"plate_armor", mods_dir() / "plate_armor", init}};
  for (auto& e : extra) m.push_back(std::move(e));
  return m;
}

struct ArmourWorld : default_::test::World {
  explicit ArmourWorld(std::vector<qv::ModSpec> extra = {}, qv::testing::TestServerOptions o = {})
      : default_::test::World(armour_mods(std::move(extra)), with_damage(std::move(o))) {}
  // Static because it runs while the base class is still being constructed.
  static qv::testing::TestServerOptions with_damage(qv::testing::TestServerOptions o) {
    o.settings.push_back({"enable_damage", "true"});
    return o;
  }
  Armor& armor() { return ts->state<Armor>(); }
  // Joins and runs the delayed recompute of the join.
  qv::ObjectHandle join(const std::string& name = "alice") {
    qv::ObjectHandle r = join_near_origin(name);
    ts.step(1.1);
    return r;
  }
  // Wears the pieces in slots 1.. of the player's list and recomputes.
  void wear(const std::string& name, const std::vector<std::string>& pieces) {
    auto& p = ts.player(name);
    // Starts with kSlots empty stacks and replaces the whole list, so slots without a piece are
    // cleared. At most kSlots pieces may be passed, as the index is not checked.
    std::vector<qv::ItemStack> stacks(kSlots);
    for (size_t i = 0; i < pieces.size(); ++i) stacks[i] = qv::ItemStack::from_string(reg(), pieces[i]);
    p.inventory().set_list("armor", stacks);
    set_player_armor(server(), ts.ref(name));
  }
  std::vector<std::string> worn(const std::string& name = "alice") {
    std::vector<std::string> out;
    for (const auto& s : ts.player(name).inventory().get_stacks("armor")) out.push_back(s.to_string());
    return out;
  }
  // at() adds no entry, so the player must already have computed stats.
  const ArmorStats& stats(const std::string& name = "alice") { return armor().def.at(name); }
  double group(const std::string& g, const std::string& name = "alice") {
    return qv::group_value(ts.player(name).get_armor_groups(), g);
  }
  // Deals damage through the engine's health change.
  void hurt(int amount, const std::string& name = "alice") {
    auto& p = ts.player(name);
    // Hands over the resulting health, not the amount: 20 health and an amount of 5 ask for 15.
    ts->objects().set_hp(server(), ts.ref(name), p.get_hp() - amount);
  }
};

inline std::vector<std::string> set_of(const std::string& material) {
  return {"plate_armor:helmet_" + material, "plate_armor:chestplate_" + material, "plate_armor:leggings_" + material,
          "plate_armor:boots_" + material};
}

}  // namespace ashenvael::plate_armor::test
