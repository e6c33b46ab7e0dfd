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

struct Step {
  const char* what;
  std::function<void(RoofWorld&)> change;
};

const std::vector<Step>& roof_steps() {
  static const std::vector<Step> steps = {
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
  return steps;
}

TEST(Light, IncrementalChangesMatchAFullRecompute) {
  RoofWorld incremental(false);
  for (const auto& step : roof_steps()) {
    SCOPED_TRACE(step.what);
    step.change(incremental);
    std::vector<Layer> got = incremental.snapshot();
    incremental.map.update_lighting({0, 0, 0}, {15, 31, 15});
    EXPECT_EQ(got, incremental.snapshot());
  }
  EXPECT_EQ(incremental.map.get_node({8, 1, 8}).light(LightBank::Day), 0);
}

TEST(Light, BatchedChangesMatchNodeByNodeChanges) {
  // The first n steps made one by one, and the same steps inside a light batch (nested once).
  for (size_t n : {1u, 3u, 5u, 6u, 8u, 11u}) {
    SCOPED_TRACE(n);
    RoofWorld one_by_one(false), batched(false);
    {
      Map::LightBatch outer(batched.map);
      for (size_t i = 0; i < n; ++i) {
        roof_steps()[i].change(one_by_one);
        Map::LightBatch inner(batched.map);
        roof_steps()[i].change(batched);
      }
    }
    EXPECT_EQ(batched.snapshot(), one_by_one.snapshot());
  }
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


// Two blocks high and wide: a stone floor at y = 0, a stone roof at y = 12 with one hole at
// (20, 12, 20), and a wall at x = 16 (on a block border) with a doorway at z = 8..9, y = 1..3.
struct HallWorld : TestWorld {
  static constexpr Vec3s kMax{31, 31, 31};
  HallWorld() {
    load_area({0, 0, 0}, kMax);
    const ContentId stone = id("t:stone");
    for (int z = 0; z <= 31; ++z)
      for (int x = 0; x <= 31; ++x) {
        map.set_node_raw({x, 0, z}, Node{stone});
        if (x != 20 || z != 20) map.set_node_raw({x, 12, z}, Node{stone});
      }
    for (int z = 0; z <= 31; ++z)
      for (int y = 1; y <= 11; ++y)
        if (!(y <= 3 && (z == 8 || z == 9))) map.set_node_raw({16, y, z}, Node{stone});
    map.update_lighting({0, 0, 0}, kMax);
  }
  // Both banks of every node that holds light (the light of other nodes means nothing).
  std::vector<uint8_t> light() const {
    std::vector<uint8_t> out;
    for (int z = 0; z <= kMax.z; ++z)
      for (int y = 0; y <= kMax.y; ++y)
        for (int x = 0; x <= kMax.x; ++x) {
          const Node n = map.get_node({x, y, z});
          const NodeTraits& t = nodes.traits(n.content);
          out.push_back(t.light_propagates || t.light_source > 0 ? n.param1 : 0);
        }
    return out;
  }
};

struct Change {
  Vec3s pos;
  const char* node;
};

// Changes made after the changes `before`, named for the trace.
struct ChangeCase {
  const char* what;
  std::vector<Change> before, changes;
};

// Makes the changes node by node on one world and inside one light batch on another, both after
// the same `before`: the two must end with the same light, as must a full recompute of the first.
template <typename World>
void expect_batch_matches_node_by_node(const std::vector<Change>& before, const std::vector<Change>& changes) {
  World by_node, batched;
  for (World* w : {&by_node, &batched})
    for (const Change& ch : before) w->map.set_node(ch.pos, w->node(ch.node));
  for (const Change& ch : changes) by_node.map.set_node(ch.pos, by_node.node(ch.node));
  {
    Map::LightBatch batch(batched.map);
    for (const Change& ch : changes) batched.map.set_node(ch.pos, batched.node(ch.node));
  }
  const auto want = by_node.light();
  EXPECT_TRUE(batched.light() == want);
  by_node.map.update_lighting({0, 0, 0}, World::kMax);
  EXPECT_TRUE(by_node.light() == want);
}

TEST(Light, ABatchOfChangesLightsAsChangingNodeByNode) {
  const ChangeCase cases[] = {
      {"a torch placed", {}, {{{10, 3, 10}, "t:torch"}}},
      {"two overlapping torches", {}, {{{10, 3, 10}, "t:torch"}, {{12, 3, 10}, "t:torch"}}},
      {"a torch taken away", {{{10, 3, 10}, "t:torch"}}, {{{10, 3, 10}, "air"}}},
      {"one of two overlapping torches taken away",
       {{{10, 3, 10}, "t:torch"}, {{11, 3, 10}, "t:torch"}},
       {{{10, 3, 10}, "air"}}},
      {"a torch moved across the block border",
       {{{15, 3, 8}, "t:torch"}},
       {{{15, 3, 8}, "air"}, {{16, 3, 8}, "t:torch"}}},
      {"a torch moved three times, each cell changed twice",
       {{{4, 2, 4}, "t:torch"}},
       {{{4, 2, 4}, "air"},
        {{5, 2, 4}, "t:torch"},
        {{5, 2, 4}, "air"},
        {{6, 2, 4}, "t:torch"},
        {{6, 2, 4}, "air"},
        {{7, 2, 4}, "t:torch"}}},
      {"a sunlight column opened", {}, {{{8, 12, 8}, "air"}}},
      {"a sunlight column closed", {}, {{{20, 12, 20}, "t:stone"}}},
      {"glass and a flower in the sunlight column", {}, {{{20, 12, 20}, "t:glass"}, {{20, 5, 20}, "t:flower"}}},
      {"a torch in the sunlight column, then the column closed above it",
       {},
       {{{20, 6, 20}, "t:torch"}, {{20, 12, 20}, "t:stone"}}},
      {"still water in the sunlit column beside a torch", {{{21, 1, 20}, "t:torch"}}, {{{20, 1, 20}, "t:still_source"}}},
      {"still water at the top of the sunlit column", {}, {{{20, 11, 20}, "t:still_source"}}},
      {"the wall opened beside a torch", {{{14, 5, 5}, "t:torch"}}, {{{16, 5, 5}, "air"}, {{16, 6, 5}, "air"}}},
      {"the doorway closed between two torches",
       {{{14, 2, 8}, "t:torch"}, {{18, 2, 9}, "t:torch"}},
       {{{16, 1, 8}, "t:stone"}, {{16, 2, 8}, "t:stone"}, {{16, 3, 8}, "t:stone"}, {{16, 1, 9}, "t:stone"},
        {{16, 2, 9}, "t:stone"}, {{16, 3, 9}, "t:stone"}}},
      {"stone put in and taken out again", {{{10, 3, 10}, "t:torch"}}, {{{11, 3, 10}, "t:stone"}, {{11, 3, 10}, "air"}}},
      {"a torch replaced by stone, stone by a torch",
       {{{10, 3, 10}, "t:torch"}, {{13, 3, 10}, "t:stone"}},
       {{{10, 3, 10}, "t:stone"}, {{13, 3, 10}, "t:torch"}}},
      {"everything at once",
       {{{10, 3, 10}, "t:torch"}, {{15, 3, 8}, "t:torch"}, {{14, 5, 5}, "t:torch"}},
       {{{10, 3, 10}, "air"},
        {{12, 3, 10}, "t:torch"},
        {{15, 3, 8}, "air"},
        {{16, 3, 8}, "t:torch"},
        {{8, 12, 8}, "air"},
        {{20, 12, 20}, "t:stone"},
        {{16, 5, 5}, "air"},
        {{9, 11, 8}, "t:torch"},
        {{8, 12, 8}, "t:glass"},
        {{12, 3, 10}, "t:flower"}}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    expect_batch_matches_node_by_node<HallWorld>(c.before, c.changes);
  }
}

TEST(Light, NestedBatchesRelightWhenTheOutermostEnds) {
  HallWorld w;
  {
    Map::LightBatch outer(w.map);
    {
      Map::LightBatch inner(w.map);
      w.map.set_node({10, 3, 10}, w.node("t:torch"));
    }
    EXPECT_EQ(w.map.get_artificial_light({11, 3, 10}), 0);  // inside the batch: the old light
    w.map.set_node_lit({8, 12, 8}, w.node("air"));
  }
  EXPECT_EQ(w.map.get_artificial_light({11, 3, 10}), 12);
  EXPECT_EQ(w.map.get_node({8, 1, 8}).light(LightBank::Day), 15);
}

// Both banks of every loaded node of the box from the origin to max that holds light; -1 where
// nothing is loaded.
std::vector<int> loaded_light(const TestWorld& w, Vec3s max) {
  std::vector<int> out;
  for (int z = 0; z <= max.z; ++z)
    for (int y = 0; y <= max.y; ++y)
      for (int x = 0; x <= max.x; ++x) {
        const std::optional<Node> n = w.map.get_node_or_none({x, y, z});
        const bool lit = n && (w.nodes.traits(n->content).light_propagates || w.nodes.traits(n->content).light_source);
        out.push_back(!n ? -1 : lit ? n->param1 : 0);
      }
  return out;
}

// Three by two by three blocks under a stone roof at y = 20 (the sky above the loaded blocks),
// with the block at (2, 0, 1) (x 32..47, y 0..15, z 16..31) never loaded.
struct BordersWorld : TestWorld {
  static constexpr Vec3s kMax{47, 31, 47};
  BordersWorld() {
    for (int z = 0; z < 3; ++z)
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
          if (!(x == 2 && y == 0 && z == 1)) map.create_block({{x, y, z}}, Node{kContentAir})->generated = true;
    for (int z = 0; z <= kMax.z; ++z)
      for (int x = 0; x <= kMax.x; ++x) map.set_node_raw({x, 20, z}, node("t:stone"));
    map.update_lighting({0, 0, 0}, kMax);
  }
  std::vector<int> light() const { return loaded_light(*this, kMax); }
};

TEST(Light, SpreadAndRemovalCrossBlockBordersAndStopAtAnUnloadedBlock) {
  const ChangeCase cases[] = {
      {"a torch at the corner of eight blocks", {}, {{{15, 15, 15}, "t:torch"}}},
      {"that torch taken away", {{{15, 15, 15}, "t:torch"}}, {{{15, 15, 15}, "air"}}},
      {"a torch beside the unloaded block", {}, {{{31, 8, 20}, "t:torch"}}},
      {"that torch moved along the unloaded block's face",
       {{{31, 8, 20}, "t:torch"}},
       {{{31, 8, 20}, "air"}, {{31, 8, 27}, "t:torch"}}},
      {"the roof opened on a block corner", {}, {{{16, 20, 16}, "air"}}},
      {"the roof opened above the unloaded block", {}, {{{40, 20, 24}, "air"}}},
      {"the roof opened, then closed again", {{{16, 20, 16}, "air"}}, {{{16, 20, 16}, "t:stone"}}},
      {"a wall across a block border between a torch and its light",
       {{{14, 5, 5}, "t:torch"}},
       {{{16, 5, 5}, "t:stone"}, {{16, 5, 4}, "t:stone"}, {{16, 5, 6}, "t:stone"}, {{16, 4, 5}, "t:stone"},
        {{16, 6, 5}, "t:stone"}}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    expect_batch_matches_node_by_node<BordersWorld>(c.before, c.changes);
  }
  // The torch's light reaches across three borders and not into the unloaded block.
  BordersWorld w;
  w.map.set_node({15, 15, 15}, w.node("t:torch"));
  EXPECT_EQ(w.map.get_artificial_light({16, 16, 16}), 10);
  EXPECT_EQ(w.map.get_artificial_light({31, 15, 15}), 0);
  EXPECT_EQ(w.map.get_artificial_light({18, 15, 15}), 10);
  EXPECT_EQ(w.map.get_artificial_light({32, 8, 20}), std::nullopt);
}

// Two by two by two blocks with the block at (1, 1, 1) (x, y, z 16..31) never loaded: a stone
// floor at y = 0, a field of sprouts (letting sunlight through) on it at x, z 4..27, and a stone
// roof at y = 6 over x 0..9 shading the field's edge. Ripe crops stop sunlight; a lamp shines dimly.
struct FieldWorld : TestWorld {
  static constexpr Vec3s kMax{31, 31, 31};
  FieldWorld() {
    nodes.add("t:sprout", testing_world::def([](NodeDef& d) {
                d.paramtype = "light";
                d.sunlight_propagates = true;
                d.walkable = false;
              }));
    nodes.add("t:ripe", testing_world::def([](NodeDef& d) {
                d.paramtype = "light";
                d.walkable = false;
              }));
    nodes.add("t:lamp", testing_world::def([](NodeDef& d) {
                d.paramtype = "light";
                d.sunlight_propagates = true;
                d.light_source = 5;
              }));
    for (int z = 0; z < 2; ++z)
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
          if (!(x == 1 && y == 1 && z == 1)) map.create_block({{x, y, z}}, Node{kContentAir})->generated = true;
    for (int z = 0; z <= kMax.z; ++z)
      for (int x = 0; x <= kMax.x; ++x) {
        map.set_node_raw({x, 0, z}, node("t:stone"));
        if (x >= 4 && x <= 27 && z >= 4 && z <= 27) map.set_node_raw({x, 1, z}, node("t:sprout"));
        if (x <= 9) map.set_node_raw({x, 6, z}, node("t:stone"));
      }
    map.update_lighting({0, 0, 0}, kMax);
  }
  std::vector<int> light() const { return loaded_light(*this, kMax); }
};

TEST(Light, SunlightStoppedOrLetThroughLightsAsAFullRecompute) {
  const ChangeCase cases[] = {
      {"a crop ripens in the open field", {}, {{{20, 1, 5}, "t:ripe"}}},
      {"crops ripen side by side",
       {},
       {{{20, 1, 5}, "t:ripe"}, {{21, 1, 5}, "t:ripe"}, {{20, 1, 6}, "t:ripe"}, {{21, 1, 6}, "t:ripe"}}},
      {"a crop ripens among ripe ones",
       {{{19, 1, 12}, "t:ripe"}, {{21, 1, 12}, "t:ripe"}, {{20, 1, 11}, "t:ripe"}, {{20, 1, 13}, "t:ripe"}},
       {{{20, 1, 12}, "t:ripe"}}},
      {"crops ripen across a block border", {}, {{{15, 1, 8}, "t:ripe"}, {{16, 1, 8}, "t:ripe"}, {{16, 1, 9}, "t:ripe"}}},
      {"crops ripen in the shade of the unloaded block",
       {{{24, 15, 24}, "t:sprout"}},
       {{{24, 15, 24}, "t:ripe"}, {{24, 1, 24}, "t:ripe"}}},
      {"shaded crops lit from the side ripen", {}, {{{7, 1, 10}, "t:ripe"}, {{9, 1, 10}, "t:ripe"}, {{10, 1, 10}, "t:ripe"}}},
      {"a crop over water ripens", {{{12, 1, 12}, "t:still_source"}, {{12, 2, 12}, "t:sprout"}}, {{{12, 2, 12}, "t:ripe"}}},
      {"the top of a stack of sprouts ripens",
       {{{22, 2, 8}, "t:sprout"}, {{22, 3, 8}, "t:sprout"}},
       {{{22, 3, 8}, "t:ripe"}}},
      {"a ripe crop sprouts again", {{{20, 1, 5}, "t:ripe"}}, {{{20, 1, 5}, "t:sprout"}}},
      {"a ripe stack sprouts again from the top",
       {{{22, 1, 9}, "t:ripe"}, {{22, 2, 9}, "t:ripe"}, {{22, 3, 9}, "t:ripe"}},
       {{{22, 3, 9}, "t:sprout"}, {{22, 2, 9}, "t:sprout"}}},
      {"a crop ripens under a torch", {{{20, 2, 5}, "t:torch"}}, {{{20, 1, 5}, "t:ripe"}}},
      {"a torch in the sun taken away", {{{22, 2, 10}, "t:torch"}}, {{{22, 2, 10}, "air"}}},
      {"a lamp put beside a torch", {{{14, 3, 20}, "t:torch"}}, {{{15, 3, 20}, "t:lamp"}}},
      {"a lamp beside a torch taken away", {{{14, 3, 20}, "t:torch"}, {{15, 3, 20}, "t:lamp"}}, {{{15, 3, 20}, "air"}}},
      {"a lamp under the roof taken away", {{{5, 3, 20}, "t:lamp"}}, {{{5, 3, 20}, "air"}}},
      {"a torch moved by one under the roof", {{{5, 3, 20}, "t:torch"}}, {{{5, 3, 20}, "air"}, {{5, 3, 21}, "t:torch"}}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    expect_batch_matches_node_by_node<FieldWorld>(c.before, c.changes);
  }
  // Ripening leaves the field's sunlight as it was round the crop.
  FieldWorld w;
  w.map.set_node({20, 1, 5}, w.node("t:ripe"));
  EXPECT_EQ(w.map.get_node({20, 1, 5}).light(LightBank::Day), 14);
  EXPECT_EQ(w.map.get_node({21, 1, 5}).light(LightBank::Day), 15);
}

// Two by two by two blocks under the sky: a stone floor at y = 0, a pool of light sources that
// let light through (lava) at x 8..17, y 1..4, z 10..21 beside still water at x 18..27, and a stone
// roof at y = 9 over z 16 and beyond. The pool crosses block borders in x and z.
struct ShoreWorld : TestWorld {
  static constexpr Vec3s kMax{31, 31, 31};
  ShoreWorld() {
    nodes.add("t:glow", testing_world::def([](NodeDef& d) {
                d.paramtype = "light";
                d.light_source = 14;
              }));
    nodes.add("t:dim", testing_world::def([](NodeDef& d) {
                d.paramtype = "light";
                d.light_source = 5;
              }));
    load_area({0, 0, 0}, kMax);
    for (int z = 0; z <= kMax.z; ++z)
      for (int x = 0; x <= kMax.x; ++x) {
        map.set_node_raw({x, 0, z}, node("t:stone"));
        if (z >= 16) map.set_node_raw({x, 9, z}, node("t:stone"));
        if (z < 10 || z > 21 || x < 8 || x > 27) continue;
        for (int y = 1; y <= 4; ++y) map.set_node_raw({x, y, z}, node(x <= 17 ? "t:glow" : "t:still_source"));
      }
    map.update_lighting({0, 0, 0}, kMax);
  }
};

TEST(Light, SourcesRemovedOneByOneBesideEachOtherLightAsAFullRecompute) {
  std::vector<Change> changes = {
      {{17, 4, 12}, "t:stone"},         // the pool's face along the water, in the sun
      {{17, 4, 13}, "t:stone"},         // beside it
      {{17, 3, 12}, "t:stone"},         // below the first
      {{17, 4, 15}, "t:stone"},         // across the block border, into the shade
      {{17, 4, 16}, "t:stone"},         //
      {{15, 2, 18}, "t:stone"},         // inside the pool under the roof, across the other border
      {{16, 2, 18}, "t:stone"},         //
      {{17, 2, 14}, "t:dim"},           // a dimmer source
      {{12, 4, 20}, "air"},             // no source, light passes
      {{13, 4, 13}, "t:still_source"},  // water
      {{17, 4, 12}, "t:glow"},          // a source again where one went
      {{8, 1, 10}, "air"},              // the pool's corner
  };
  for (int z = 10; z <= 21; ++z)  // then the whole face, node by node
    for (int y = 4; y >= 1; --y) changes.push_back({{17, y, z}, "t:stone"});
  ShoreWorld w;
  for (const Change& ch : changes) {
    SCOPED_TRACE(to_string(ch.pos) + " " + ch.node);
    w.map.set_node(ch.pos, w.node(ch.node));
    const std::vector<int> got = loaded_light(w, ShoreWorld::kMax);
    w.map.update_lighting({0, 0, 0}, ShoreWorld::kMax);
    ASSERT_TRUE(got == loaded_light(w, ShoreWorld::kMax));
  }
  // The cooled face lets the pool's light reach the water only over its top.
  EXPECT_EQ(w.map.get_artificial_light({18, 4, 12}), 10);
}

TEST(Light, ABoxUndergroundLightsAsPlacingItsLightsOneByOne) {
  // Blocks underground (no sky), a stone slab with a gap, torches and lamps on both sides of a
  // recomputed box's face; one world gets its lights node by node, the other raw and recomputed.
  struct Case {
    const char* what;
    Vec3s min, max;
  } cases[] = {{"the whole world", {0, 0, 0}, {31, 31, 31}}, {"a box with lights outside it", {4, 2, 4}, {20, 25, 19}}};
  const std::vector<Change> lights = {{{3, 3, 3}, "t:torch"},   {{10, 12, 10}, "t:torch"}, {{16, 16, 16}, "t:torch"},
                                      {{25, 20, 8}, "t:torch"}, {{22, 4, 26}, "t:torch"}, {{12, 20, 12}, "t:torch"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld by_node, recomputed;
    for (TestWorld* w : {&by_node, &recomputed}) {
      for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < 2; ++x) {
            MapBlock* b = w->map.create_block({{x, y, z}}, Node{kContentAir});
            b->generated = true;
            b->underground = true;
          }
      for (int z = 0; z <= 31; ++z)
        for (int x = 0; x <= 31; ++x)
          if (x != 12 || z != 12) w->map.set_node_raw({x, 15, z}, w->node("t:stone"));
      w->map.update_lighting({0, 0, 0}, {31, 31, 31});
    }
    for (const Change& ch : lights) by_node.map.set_node(ch.pos, by_node.node(ch.node));
    for (const Change& ch : lights) {
      const bool inside = ch.pos.x >= c.min.x && ch.pos.y >= c.min.y && ch.pos.z >= c.min.z && ch.pos.x <= c.max.x &&
                          ch.pos.y <= c.max.y && ch.pos.z <= c.max.z;
      if (inside) recomputed.map.set_node_raw(ch.pos, recomputed.node(ch.node));
      else recomputed.map.set_node(ch.pos, recomputed.node(ch.node));
    }
    recomputed.map.update_lighting(c.min, c.max);
    EXPECT_TRUE(recomputed.map.get_artificial_light({10, 10, 10}) > 0);
    EXPECT_TRUE(loaded_light(recomputed, {31, 31, 31}) == loaded_light(by_node, {31, 31, 31}));
  }
}

TEST(Light, NodeTraitsChangedAfterTheMapLitAreUsed) {
  RoofWorld w(false);
  w.map.set_node({3, 1, 3}, w.node("t:torch"));  // the map has lit with the first traits
  w.nodes.add("t:flower", testing_world::def([](NodeDef& d) {
                d.paramtype = "light";
                d.light_source = 5;
              }));
  w.map.set_node({10, 1, 10}, w.node("t:flower"));
  EXPECT_EQ(w.map.get_artificial_light({10, 1, 10}), 5);
  EXPECT_EQ(w.map.get_artificial_light({12, 1, 10}), 3);
}

TEST(Light, BlocksThatCameOrWentSinceTheLastChangeAreSeen) {
  BordersWorld w;
  w.map.set_node({31, 8, 20}, w.node("t:torch"));  // beside the unloaded block
  w.map.create_block({{2, 0, 1}}, Node{kContentAir})->generated = true;
  w.map.get_block({{0, 0, 0}})->modified = false;  // no store here: dropped without a save
  ASSERT_TRUE(w.map.unload_block({{0, 0, 0}}, 0));
  w.map.set_node({31, 9, 20}, w.node("t:torch"));
  w.map.set_node({16, 3, 3}, w.node("t:torch"));
  EXPECT_EQ(w.map.get_artificial_light({33, 9, 20}), 11);  // into the block that came
  EXPECT_EQ(w.map.get_artificial_light({15, 3, 3}), std::nullopt);
  w.map.remove_node({31, 9, 20});
  EXPECT_EQ(w.map.get_artificial_light({33, 9, 20}), 10);  // now from the first torch
  EXPECT_EQ(w.map.get_artificial_light({17, 3, 3}), 12);
}

}  // namespace
}  // namespace qv
