// A Fernholt world with the base mod, stairs, doors, flowers, the plant mod and the blocks mod;
// `extra` test mods load after them.
#pragma once

#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxplants/braxplants.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/doors/doors.h"
#include "games/Fernholt/mods/flowers/flowers.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::braxblocks::test {

// The blocks mod's own folder (its guide texts live there).
inline std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

inline std::vector<qv::ModSpec> blocks_mods(std::vector<qv::ModSpec> extra = {}) {
  std::vector<qv::ModSpec> mods{{"stairs", {}, stairs::init},
                                {"doors", {}, doors::init},
                                {"flowers", {}, flowers::init},
                                {"braxplants", {}, braxplants::init},
                                {"braxblocks", mod_dir(), init}};
  for (auto& m : extra) mods.push_back(std::move(m));
  return mods;
}

struct BlocksWorld : default_::test::World {
  explicit BlocksWorld(std::vector<qv::ModSpec> extra = {}, qv::testing::TestServerOptions o = {})
      : World(blocks_mods(std::move(extra)), std::move(o)) {}
  std::string at(qv::Vec3s p) { return ts.node(p); }
  void set(qv::Vec3s p, const std::string& node, uint8_t param2 = 0) { ts->set_node(p, {node, 0, param2}); }
  // A stone floor at y = -1 over x, z in [-r, r].
  void floor(int r = 6) {
    for (int x = -r; x <= r; ++x)
      for (int z = -r; z <= r; ++z) set({x, -1, z}, "default:stone");
  }
};

}  // namespace fernholt::braxblocks::test
