// A Fernholt world with the base mod, the farming basics and the crops.
#pragma once

#include "games/Fernholt/mods/braxfarming/braxfarming.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/farming/farming.h"

namespace fernholt::braxfarming::test {

inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::vector<qv::ModSpec> crop_mods(std::vector<qv::ModSpec> extra = {}) {
  std::vector<qv::ModSpec> mods{{"farming", mods_dir() / "farming", farming::init},
                                {"braxfarming", mods_dir() / "braxfarming", init}};
  for (auto& m : extra) mods.push_back(std::move(m));
  return mods;
}

// Runs the action of the periodic handler registered for `node` at pos, as a firing that
// passed its chance.
inline bool fire_handler(qv::Server& server, qv::Vec3s pos) {
  const qv::NodeInfo node = server.node_info(pos);
  for (const auto& def : server.periodic_handler_defs())
    for (const auto& name : def.nodenames)
      if (name == node.name) {
        def.action(server, pos, node, 0, 0);
        return true;
      }
  return false;
}

struct CropWorld : default_::test::World {
  explicit CropWorld(std::vector<qv::ModSpec> extra = {}) : World(crop_mods(std::move(extra))) {
    join_near_origin("alice");
  }
  std::string at(qv::Vec3s p) { return ts.node(p); }
  void set(qv::Vec3s p, const std::string& n) { ts->set_node(p, {n, 0, 0}); }
};

}  // namespace fernholt::braxfarming::test
