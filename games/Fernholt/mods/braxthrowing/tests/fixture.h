// A Fernholt world with the base mod and the launchers mod, a stand-in flame and creature
// stand-ins; bob is refused every node with x ≥ 3.
#pragma once

#include "builtin/game/item_entity.h"
#include "games/Fernholt/mods/braxthrowing/braxthrowing.h"
#include "games/Fernholt/mods/braxthrowing/projectile.h"
#include "games/Fernholt/mods/braxweapons/tests/targets.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxthrowing::test {

using fernholt::test::add_target;
using fernholt::test::TargetHits;
using qv::ItemStack;
using qv::Vec3f;
using qv::Vec3s;

inline std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

inline qv::ModSpec flame_stand_ins() {
  return {"testflames", {}, [](qv::ModContext& ctx) {
            for (const char* f : {":fire:basic_flame", ":braxother:blue_flame"})
              ctx.registry().register_node(f, {.walkable = false, .buildable_to = true});
          }};
}

struct ThrowingWorld : default_::test::World {
  explicit ThrowingWorld(qv::testing::TestServerOptions o = {})
      : World({flame_stand_ins(),
               {"braxthrowing", mod_dir(), init},
               fernholt::test::target_stand_in(),
               default_::test::guard_for_bob()},
              std::move(o)) {}
  ThrowingState& state() { return server().state<ThrowingState>(); }
  const TargetHits& hits() { return server().state<TargetHits>(); }
  // Entities of this name.
  std::vector<qv::ObjectHandle> entities(const std::string& name) {
    std::vector<qv::ObjectHandle> out;
    for (qv::ObjectHandle r : server().objects().all_objects())
      if (const qv::EntityObject* e = server().objects().get_entity(r); e && e->name() == name) out.push_back(r);
    return out;
  }
  // Dropped items and their stacks.
  std::vector<std::pair<std::string, Vec3f>> dropped() {
    std::vector<std::pair<std::string, Vec3f>> out;
    for (qv::ObjectHandle r : entities("__builtin:item")) {
      out.push_back({qv::builtin::item_entity(server(), r)->itemstring, server().objects().get(r)->get_pos()});
    }
    return out;
  }
  // A player standing on a stone floor at y = 0, looking along +z, with "main" emptied.
  qv::ObjectHandle archer(const std::string& name = "alice") {
    const qv::ObjectHandle r = join_near_origin(name);
    ts.load_area({-8, -2, -4}, {8, 4, 24});
    std::string row(13, 's'), layer;
    for (int z = 0; z < 26; ++z) layer += row + (z < 25 ? "\n" : "");
    ts.set_layers({-6, -1, -2}, {layer}, {{'s', "default:stone"}});
    ts.teleport(name, {0, 0, 0});
    ts.player(name).set_look_yaw(0);
    ts.player(name).set_look_vertical(0);
    ts.player(name).inventory().set_list("main", std::vector<ItemStack>(32));
    return r;
  }
  void put(const std::string& player, int slot, const std::string& item) {
    ts.player(player).inventory().set_stack("main", slot, ItemStack::from_string(reg(), item));
  }
  // Items of this name lying on the ground (dropped stacks merge).
  int dropped_count(const std::string& item) {
    int n = 0;
    for (const auto& [stack, pos] : dropped()) {
      const ItemStack s = ItemStack::from_string(reg(), stack);
      if (s.name == item) n += s.count;
    }
    return n;
  }
  int count(const std::string& player, const std::string& item) {
    return ts.player(player).inventory().get_list("main")->count_item(item);
  }
};

}  // namespace fernholt::braxthrowing::test
