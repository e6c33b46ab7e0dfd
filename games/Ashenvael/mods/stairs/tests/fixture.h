// A world with the base mod and the stairs (plus optional test mods after them), and a player
// placing pieces in it.
#pragma once

#include <cmath>

#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/stairs/stairs.h"

namespace ashenvael::stairs::test {

inline std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

inline std::vector<qv::ModSpec> with_stairs(std::vector<qv::ModSpec> extra = {}) {
  std::vector<qv::ModSpec> mods{{"stairs", mod_dir(), init}};
  for (auto& m : extra) mods.push_back(std::move(m));
  return mods;
}

struct StairsWorld : default_::test::World {
  explicit StairsWorld(std::vector<qv::ModSpec> extra = {}, qv::testing::TestServerOptions o = {})
      : World(with_stairs(std::move(extra)), std::move(o)) {
    ts.join("alice");
    ts->set_time_of_day(0.5f);
  }
  // Puts alice at pos looking along look (horizontal), holding the item string.
  void stand(qv::Vec3f pos, qv::Vec3f look, const std::string& wielded) {
    ts.teleport("alice", pos);
    qv::PlayerObject& p = ts.player("alice");
    p.set_look_yaw(std::atan2(-look.x, look.z));
    p.set_look_vertical(0);
    ts.wield("alice", wielded);
  }
  qv::NodeInfo at(qv::Vec3s pos) { return ts->node_info(pos); }
  qv::ItemStack wielded() { return ts.player("alice").get_wielded_item(); }
};

}  // namespace ashenvael::stairs::test
