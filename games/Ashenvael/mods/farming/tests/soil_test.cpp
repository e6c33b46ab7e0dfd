// Soil through the server loop: wetting beside water within 3, drying in two steps away from
// it, solid blocks on top, and soil at the edge of the loaded world.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/farming/tests/fixture.h"

namespace ashenvael::farming::test {
namespace {

using qv::Vec3s;

TEST(Soil, WetsDriesAndTurnsToDirtByWhatIsNear) {
  struct Case {
    const char* what;
    const char* soil;
    int water_x;      // x of an enclosed water source at y -1 (0 = none)
    const char* top;  // at (0, 1, 0), "" = air
    const char* after;
  } cases[] = {
      {"water 3 away", "farming:soil", 3, "", "farming:soil_wet"},
      {"water 4 away", "farming:soil_wet", 4, "", "default:dirt"},
      {"no water", "farming:soil_wet", 0, "", "default:dirt"},
      {"stone on top beside water", "farming:soil_wet", 2, "default:stone", "default:dirt"},
      {"a melon on top", "farming:soil_wet", 2, "farming:melon_8", "farming:soil_wet"},
      {"a crop on top", "farming:soil_wet", 2, "farming:wheat_4", "farming:soil_wet"},
  };
  for (const Case& c : cases) {
    FarmWorld w;
    w.ts.set_layers({0, 0, 0}, {"t"}, {{'t', c.soil}});
    if (c.water_x) {
      // A stone basin around the source so it does not flow.
      w.ts.set_layers({c.water_x - 1, -2, -1}, {"sss\nsss\nsss", "sss\nsws\nsss"},
                      {{'s', "default:stone"}, {'w', "default:water_source"}});
    }
    if (*c.top) w.ts.set_layers({0, 1, 0}, {"x"}, {{'x', c.top}});
    w.ts.step(900, 1.0f);
    EXPECT_EQ(w.ts.node({0, 0, 0}), c.after) << c.what;
  }
}

TEST(Soil, KeepsItsStateBesideAnUnloadedArea) {
  FarmWorld w;
  // The last column of an active block, whose neighbour block is let go.
  const Vec3s edge{31, 0, 0};
  ASSERT_TRUE(w.ts->is_block_active(qv::block_of(edge)));
  ASSERT_FALSE(w.ts->is_block_active(qv::block_of(edge + Vec3s{3, 0, 0})));
  w.ts.set_layers(edge, {"t"}, {{'t', "farming:soil_wet"}});
  w.ts->unload_inactive_blocks();
  ASSERT_FALSE(w.ts->map().is_loaded(edge + Vec3s{3, 0, 0}));
  w.ts.step(900, 1.0f);
  ASSERT_FALSE(w.ts->map().is_loaded(edge + Vec3s{3, 0, 0}));
  EXPECT_EQ(w.ts.node(edge), "farming:soil_wet");
}

TEST(Soil, AStoneHoeTillsDirtIntoSoil) {
  FarmWorld w;
  w.ts.set_layers({0, 0, 0}, {"d"}, {{'d', "default:dirt"}});
  w.ts.wield("alice", "farming:hoe_stone");
  w.ts.use("alice", qv::PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(w.ts.node({0, 0, 0}), "farming:soil");
  EXPECT_GT(w.ts.player("alice").get_wielded_item().wear, 0);
}

}  // namespace
}  // namespace ashenvael::farming::test
