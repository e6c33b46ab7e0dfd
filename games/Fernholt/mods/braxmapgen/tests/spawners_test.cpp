// Loot-chest and furnace spawners: what they become and how their loot is rolled.
#include <deque>

#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/bucket/bucket.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxmapgen {
namespace {

using qv::Vec3s;

// Race chests stand in with a 32-slot list "main", as the real ones make.
qv::ModSpec chest_stand_ins() {
  return {"stand_ins", {}, [](qv::ModContext& ctx) {
            for (const char* n : {"braxblocks:elfloth_chest", "braxblocks:hobbit_chest"})
              ctx.registry().register_node(std::string(":") + n,
                                           {.description = n, .on_construct = [](qv::Server& s, Vec3s p) {
                                              s.map().meta(p)->inventory().set_size("main", 32);
                                            }});
          }};
}

struct Spawners : ::testing::Test {
  Spawners()
      : w({chest_stand_ins(), {"bucket", {}, bucket::init}, {"braxother", {}, braxother::init},
           {"braxmapgen", default_::test::mod_dir().parent_path() / "braxmapgen", init}}) {
    w.join_near_origin("alice");
    w.ts->state<LootState>().random = [this](int lo, int hi) {
      if (script.empty()) return lo;
      const int v = script.front();
      script.pop_front();
      EXPECT_TRUE(v >= lo && v <= hi) << v << " in " << lo << ".." << hi;
      return v;
    };
  }
  std::string slot(Vec3s p, int i) { return w.ts->map().find_meta(p)->inventory().get_stack("main", i - 1).to_string(); }
  std::deque<int> script;
  default_::test::World w;
};

TEST_F(Spawners, TheRingChestKeepsItsGuideAndOnlySlotsOneToThirtyTwoReceive) {
  // Four rolls: slot 1 (the guide's: moves to 2), slot 0, slot 32, slot 32 again (full: 33).
  script = {3, 1, 21, 0, 5, 32, 19, 3, 32, 21};
  w.ts->set_node({1, 1, 1}, {"braxmapgen:ring_chest_spawner", 0, 3});
  w.ts.step(9.1);
  ASSERT_EQ(w.ts.node({1, 1, 1}), "braxblocks:elfloth_chest");
  EXPECT_EQ(w.ts->node_info({1, 1, 1}).param2, 3);
  EXPECT_EQ(slot({1, 1, 1}, 1), "braxblocks:ring_guide");
  EXPECT_EQ(slot({1, 1, 1}, 2), "braxother:ring");
  EXPECT_EQ(slot({1, 1, 1}, 32), "braxother:quarter_ring 3");
  for (int i = 3; i < 32; ++i) EXPECT_EQ(slot({1, 1, 1}, i), "") << i;
  EXPECT_TRUE(script.empty());
}

TEST_F(Spawners, ARangedEntryKeepsItsCountAndALaterRollReplaces) {
  // Four rolls in the Lorien chest: the rope into slots 5 and 6 (one count drawn), a gem drawn for
  // the full slot 5 moves on and replaces slot 6, the rope again into slot 9 with the same count.
  script = {3, 5, 38, 25, 6, 38, 5, 37, 9, 38};
  w.ts->set_node({2, 1, 1}, {"braxmapgen:elfloth_chest_spawner", 0, 0});
  w.ts.step(9.1);
  EXPECT_EQ(slot({2, 1, 1}, 5), "braxblocks:elven_rope 25");
  EXPECT_EQ(slot({2, 1, 1}, 6), "braxores:white_gem");
  EXPECT_EQ(slot({2, 1, 1}, 9), "braxblocks:elven_rope 25");
  EXPECT_TRUE(script.empty());
}

TEST_F(Spawners, RollsThatMissLeaveAnEmptyChest) {
  // Three rolls: an index without an entry, a slot past 32, slot 0.
  script = {2, 4, 25, 33, 3, 0, 9};
  w.ts->set_node({3, 1, 1}, {"braxmapgen:hobbit_chest_spawner", 0, 0});
  w.ts.step(9.1);
  ASSERT_EQ(w.ts.node({3, 1, 1}), "braxblocks:hobbit_chest");
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(slot({3, 1, 1}, i), "") << i;
}

TEST_F(Spawners, AFurnaceSpawnerBecomesItsFurnaceFacingTheSameWay) {
  w.ts->set_node({4, 1, 1}, {"braxmapgen:furnace_spawner", 0, 3});
  w.ts.step(9.1);
  EXPECT_EQ(w.ts.node({4, 1, 1}), "default:furnace");
  EXPECT_EQ(w.ts->node_info({4, 1, 1}).param2, 3);
  EXPECT_TRUE(w.ts->map().find_meta({4, 1, 1})) << "the furnace's own construction handler ran";
}

}  // namespace
}  // namespace fernholt::braxmapgen
