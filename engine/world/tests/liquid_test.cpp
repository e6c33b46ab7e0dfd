/*
 * Checks how liquids spread, renew, dry up, meet nodes they may wash away and get woken by writes.
 * Most tests draw one layer of a small world as text, let the constructor queue its cells, run the
 * liquid updates and compare the layer printed back. Water level and the falling mark share a
 * node's param2, which the tests read directly where the printed characters are too coarse.
 */
#include <gtest/gtest.h>

#include "engine/world/direction.h"
#include "engine/world/map.h"
#include "engine/world/tests/ascii_world.h"

namespace qv {
namespace {

using testing_world::Layer;
using testing_world::TestWorld;

struct LiquidWorld : TestWorld {
  // A stone floor at y = 0 under the given layer at y = 1; the layer's cells start at the origin.
  explicit LiquidWorld(const Layer& layer) {
    load_area({0, 0, 0}, {15, 15, 15});
    // The first row sets the width for the floor and the queue, so a layer needs at least one row,
    // and all rows the same length.
    size_t width = layer[0].size();
    draw({0, 0, 0}, {Layer(layer.size(), std::string(width, '#')), layer});
    for (size_t z = 0; z < layer.size(); ++z)
      for (size_t x = 0; x < width; ++x) map.queue_liquid({static_cast<int>(x), 1, static_cast<int>(z)});
    // The far corner, not a count: a layer 9 wide and 5 deep gives {8, 1, 4}.
    size = {static_cast<int>(width) - 1, 1, static_cast<int>(layer.size()) - 1};
  }
  Layer layer() const { return print(1, {0, 1, 0}, size); }
  // The low three bits hold the level, 0 to 7; the mask drops the falling bit, 8.
  int level(int x, int z) const { return map.get_node({x, 1, z}).param2 & 7; }
  Vec3s size;
};

TEST(Liquids, WaterFlowsAroundAnObstacle) {
  LiquidWorld w({"#########",
                 "#W.....##",
                 "#.####.##",
                 "#......##",
                 "#########"});
  w.run_liquids();
  EXPECT_EQ(w.layer(), (Layer{"#########",
                              "#W~~~~~##",
                              "#~####~##",
                              "#~~~~~~##",
                              "#########"}));
  // The level is 8 minus the steps from the source: one step gives 7, and five steps along the top
  // row give 3.
  EXPECT_EQ(w.level(2, 1), 7);
  EXPECT_EQ(w.level(6, 1), 3);
  EXPECT_EQ(w.level(6, 3), 1);  // seven steps by either way round
  EXPECT_EQ(w.map.liquid_queue_size(), 0u);
}

TEST(Liquids, RangeLimitsTheFlow) {
  struct Case {
    const char* name;
    std::string row, expected;
  } cases[] = {
      {"water reaches eight", "#W.........#", "#W~~~~~~~~.#"},
      {"river water reaches two", "#R.....#", "#Rrr...#"},
      {"range zero flows nowhere", "#X...#", "#X...#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Walls on both sides leave a channel one cell wide, so the range shows along x alone.
    LiquidWorld w({std::string(c.row.size(), '#'), c.row, std::string(c.row.size(), '#')});
    w.run_liquids();
    EXPECT_EQ(w.layer()[1], c.expected);
  }
}

TEST(Liquids, TwoSourcesOverSolidGroundRenew) {
  struct Case {
    const char* name;
    std::string row, expected;
    bool hole_below = false;
  } cases[] = {
      {"water renews", "#W.W#", "#WWW#"},
      {"river water does not", "#R.R#", "#RrR#"},
      {"no renewal over a hole", "#W.W#", "#W~W#", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LiquidWorld w({"#####", c.row, "#####"});
    if (c.hole_below) {
      // The hole's bottom at y = -1 lies in the block below the floor's, which has to be loaded to
      // take the stone.
      w.load_area({0, -16, 0}, {15, -1, 15});
      w.map.set_node_raw({2, 0, 1}, Node{kContentAir});
      w.map.set_node_raw({2, -1, 1}, w.node("t:stone"));
    }
    w.run_liquids();
    EXPECT_EQ(w.layer()[1], c.expected);
    if (c.hole_below) {
      EXPECT_EQ(w.map.get_node({2, 0, 1}).param2, 7 | 8);  // falling water
    }
  }
}

TEST(Liquids, FlowingWaterDriesWhenTheSourceGoes) {
  LiquidWorld w({"#######", "#W....#", "#######"});
  w.run_liquids();
  // Without this check, water that never flowed would also leave the dry row expected at the end.
  ASSERT_EQ(w.layer()[1], "#W~~~~#");
  w.map.remove_node({1, 1, 1});
  w.run_liquids();
  EXPECT_EQ(w.layer()[1], "#.....#");
}

TEST(Liquids, FloodHookDecidesWhetherANodeIsWashedAway) {
  struct Hooks : MapHooks {
    bool keep = false;
    int floods = 0;
    // Returning true keeps the node, which then also blocks the channel behind it.
    bool on_flood(Vec3s, Node, Node) override {
      ++floods;
      return keep;
    }
  };
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "washed away");
    LiquidWorld w({"######", "#WF..#", "######"});
    Hooks hooks;
    hooks.keep = keep;
    w.map.set_hooks(&hooks);
    w.run_liquids();
    EXPECT_GE(hooks.floods, 1);
    EXPECT_EQ(w.layer()[1], keep ? "#WF..#" : "#W~~~#");
  }
}

TEST(Liquids, ViscositySlowsTheFlow) {
  // Counts the passes until liquid stands two cells from the source; 100 means it did not get
  // there in 99.
  auto passes_to_reach = [](char source) {
    LiquidWorld w({"#####", std::string("#") + source + "..#", "#####"});
    for (int pass = 1; pass < 100; ++pass) {
      w.map.update_liquids(100000);
      if (w.map.get_node({3, 1, 1}).content != kContentAir) return pass;
    }
    return 100;
  };
  int water = passes_to_reach('W');
  int lava = passes_to_reach('L');
  EXPECT_LE(water, 3);
  EXPECT_GE(lava, water * 3);
}

TEST(Liquids, UpdatesAreSpreadOverSteps) {
  LiquidWorld w({"############", "#W.........#", "############"});
  // The constructor queued 3 rows of 12, so 36 cells, and a budget of 3 must leave work behind.
  LiquidStats first = w.map.update_liquids(3);
  EXPECT_EQ(first.processed, 3u);
  EXPECT_GT(w.map.liquid_queue_size(), 0u);
}

// A write beside a liquid wakes it wherever the liquid lies: in the written node's block or
// across any of its faces, on either side of the origin, and from a block's inside.
TEST(Liquids, AWriteBesideALiquidWakesItInItsBlockAndAcrossEveryFace) {
  const Vec3s written[] = {{-1, -1, -1}, {0, 0, 0}, {-8, -8, -8}};  // two block corners, one inside
  for (Vec3s p : written)
    for (Vec3s d : kSixDirs) {
      SCOPED_TRACE(testing::Message() << "write at " << p.x << "," << p.y << "," << p.z << ", water at +" << d.x << ","
                                      << d.y << "," << d.z);
      TestWorld w;
      w.load_area({-16, -16, -16}, {15, 15, 15});
      // A raw write wakes nothing, so only the set_node below can fill the queue.
      w.map.set_node_raw(p + d, w.node("t:water_source"));
      ASSERT_EQ(w.map.liquid_queue_size(), 0u);
      w.map.set_node(p, w.node("t:stone"));
      EXPECT_GT(w.map.liquid_queue_size(), 0u);
    }
  // The control: with no liquid near, the same kind of write queues nothing.
  TestWorld dry;
  dry.load_area({-16, -16, -16}, {15, 15, 15});
  dry.map.set_node({0, 0, 0}, dry.node("t:stone"));
  EXPECT_EQ(dry.map.liquid_queue_size(), 0u);
}

}  // namespace
}  // namespace qv
