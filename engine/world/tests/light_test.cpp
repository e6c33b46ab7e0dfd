#include <gtest/gtest.h>

#include "engine/world/map.h"
#include "engine/world/tests/ascii_world.h"

namespace qv {
namespace {

using testing_world::Layer;
using testing_world::TestWorld;

// A 16×16 floor at y = 0 under a stone roof at y = 5; the sky is above the loaded blocks.
struct RoofWorld : TestWorld {
  RoofWorld(bool hole) {
    load_area({0, 0, 0}, {15, 31, 15});
    Layer floor(16, std::string(16, '#')), roof = floor;
    if (hole) roof[8][8] = '.';
    std::vector<Layer> layers{floor};
    for (int y = 1; y <= 4; ++y) layers.push_back(Layer(16, std::string(16, '.')));
    layers.push_back(roof);
    draw({0, 0, 0}, layers, false);
    map.update_lighting({0, 0, 0}, {15, 31, 15});
  }
  std::vector<Layer> snapshot() const {
    std::vector<Layer> out;
    for (int y = 0; y <= 8; ++y)
      for (LightBank bank : {LightBank::Day, LightBank::Night}) out.push_back(print_light(y, {0, y, 0}, {15, y, 15}, bank));
    return out;
  }
};

TEST(Light, SunlightThroughAHoleInTheRoof) {
  RoofWorld w(true);
  Layer floor_level = w.print_light(1, {0, 1, 8}, {15, 1, 8}, LightBank::Day);
  EXPECT_EQ(floor_level, (Layer{"789abcdefedcba98"}));
  EXPECT_EQ(w.print_light(1, {8, 1, 0}, {8, 1, 0}, LightBank::Day), (Layer{"7"}));
  EXPECT_EQ(w.print_light(1, {0, 1, 0}, {0, 1, 0}, LightBank::Day), (Layer{"0"}));
  // Above the roof it is full day everywhere; the night bank holds no sunlight.
  EXPECT_EQ(w.map.get_node({0, 6, 0}).light(LightBank::Day), 15);
  EXPECT_EQ(w.map.get_node({0, 6, 0}).light(LightBank::Night), 0);
}

TEST(Light, TorchSpreadsMinusOnePerNodeUnderAClosedRoof) {
  RoofWorld w(false);
  w.map.set_node({3, 1, 3}, w.node("t:torch"));
  for (LightBank bank : {LightBank::Day, LightBank::Night}) {
    SCOPED_TRACE(bank == LightBank::Day ? "day" : "night");
    EXPECT_EQ(w.print_light(1, {0, 1, 3}, {8, 1, 3}, bank), (Layer{"abcdcba98"}));
    EXPECT_EQ(w.map.get_node({3, 4, 3}).light(bank), 10);  // three up
  }
  EXPECT_EQ(w.map.get_node({3, 6, 3}).light(LightBank::Night), 0);  // the roof stops it
  EXPECT_EQ(w.map.get_artificial_light({3, 1, 3}), 13);
  EXPECT_EQ(w.map.get_natural_light({3, 1, 3}, 0.5f), 0);
}

TEST(Light, IncrementalChangesMatchAFullRecompute) {
  struct Step {
    const char* what;
    std::function<void(RoofWorld&)> change;
  } steps[] = {
      {"place a torch", [](RoofWorld& w) { w.map.set_node({3, 1, 3}, w.node("t:torch")); }},
      {"a second torch in its light", [](RoofWorld& w) { w.map.set_node({5, 1, 3}, w.node("t:torch")); }},
      {"remove the first torch", [](RoofWorld& w) { w.map.remove_node({3, 1, 3}); }},
      {"remove the second torch", [](RoofWorld& w) { w.map.remove_node({5, 1, 3}); }},
      {"open the roof", [](RoofWorld& w) { w.map.remove_node({8, 5, 8}); }},
      {"a torch in the sunlit column", [](RoofWorld& w) { w.map.set_node({8, 2, 8}, w.node("t:torch")); }},
      {"a flower in the torch's place", [](RoofWorld& w) { w.map.set_node({8, 2, 8}, w.node("t:flower")); }},
      {"air in the flower's place", [](RoofWorld& w) { w.map.remove_node({8, 2, 8}); }},
      {"glass in the hole", [](RoofWorld& w) { w.map.set_node({8, 5, 8}, w.node("t:glass")); }},
      {"close the roof", [](RoofWorld& w) { w.map.set_node({8, 5, 8}, w.node("t:stone")); }},
      {"wall in the light", [](RoofWorld& w) { w.map.set_node({8, 3, 8}, w.node("t:stone")); }},
  };
  RoofWorld incremental(false);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(incremental);
    std::vector<Layer> got = incremental.snapshot();
    incremental.map.update_lighting({0, 0, 0}, {15, 31, 15});
    EXPECT_EQ(got, incremental.snapshot());
  }
  EXPECT_EQ(incremental.map.get_node({8, 1, 8}).light(LightBank::Day), 0);
}

TEST(Light, NodeLightFollowsTheTimeOfDay) {
  RoofWorld w(true);
  w.map.set_node({2, 1, 2}, w.node("t:torch"));
  struct Case {
    Vec3s pos;
    float time;
    int light;
  } cases[] = {
      {{8, 1, 8}, 0.5f, 15}, {{8, 1, 8}, 0.0f, 3}, {{8, 1, 8}, 0.25f, 9},  // sunlit column
      {{2, 1, 2}, 0.0f, 13}, {{2, 1, 2}, 0.5f, 13},                      // the torch
      {{0, 1, 2}, 0.5f, 11},                                             // two from the torch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_string(c.pos) + " at " + std::to_string(c.time));
    EXPECT_EQ(w.map.get_node_light(c.pos, c.time), c.light);
  }
  EXPECT_EQ(w.map.get_node_light({0, 0, 0}, 0.5f), 0);           // inside stone
  EXPECT_EQ(w.map.get_node_light({40, 0, 0}, 0.5f), std::nullopt);  // not loaded
}

TEST(Light, BulkRecomputeSpreadsIntoTheSurroundings) {
  TestWorld w;
  w.load_area({0, 0, 0}, {31, 15, 15});
  w.map.set_node_raw({15, 15, 0}, w.node("t:stone"));  // nothing special: light leaves the box
  w.map.set_node_raw({14, 3, 3}, w.node("t:torch"));
  w.map.update_lighting({0, 0, 0}, {15, 15, 15});
  EXPECT_EQ(w.map.get_node({16, 3, 3}).light(LightBank::Night), 11);
  EXPECT_EQ(w.map.get_node({20, 3, 3}).light(LightBank::Night), 7);
}

}  // namespace
}  // namespace qv
