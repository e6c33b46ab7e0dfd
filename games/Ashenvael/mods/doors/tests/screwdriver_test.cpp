// The screwdriver and the doors mod's nodes: door halves refuse to turn and wear nothing; trapdoors
// and gates turn like any other facedir node.
#include "games/Ashenvael/mods/screwdriver/screwdriver.h"

#include "games/Ashenvael/mods/doors/tests/fixture.h"

namespace ashenvael::doors::test {
namespace {

TEST(DoorsAndScrewdriver, DoorsRefuseTrapdoorsAndGatesTurn) {
  struct Case {
    const char* node;
    int param2_after;
    int wear_after;
  } cases[] = {
      {"doors:door_wood_a", 1, 0},
      {"doors:door_steel_b", 1, 0},
      {"doors:trapdoor", 2, 329},
      {"doors:gate_wood_closed", 2, 329},
  };
  for (const auto& c : cases) {
    World w({{"screwdriver", mods_dir() / "screwdriver", screwdriver::init}, {"watch", {}, watch_violations}});
    w.join("alice");
    const Vec3s pos{0, 1, 0};
    w.ts.set_layers(pos, {"n"}, {{'n', c.node}});
    w.ts->map().swap_node(pos, qv::Node(w.ts->map().get_node(pos).content, 0, 1));
    w.ts.wield("alice", "screwdriver:screwdriver");
    w.ts.use("alice", qv::PointedThing::node(pos, pos + Vec3s{0, 1, 0}));
    EXPECT_EQ(w.ts->map().get_node(pos).param2, c.param2_after) << c.node;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, c.wear_after) << c.node;
  }
}

}  // namespace
}  // namespace ashenvael::doors::test
