// The regional grasses, their adoption and smothering, the biome nodes and the dwarf tombs.
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"

#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/bucket/bucket.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxmapgen {
namespace {

using qv::Vec3s;

// braxmapgen comes last, after the two mods it is loaded with, and is the only one given a
// directory: the sibling of the fixture's own mod directory.
std::vector<qv::ModSpec> mods() {
  return {{"bucket", {}, bucket::init}, {"braxother", {}, braxother::init}, {"braxmapgen", default_::test::mod_dir().parent_path() / "braxmapgen", init}};
}

// Each test gets a fresh world with one player already joined near the origin, which is where all
// the tests place their nodes.
struct Grass : ::testing::Test {
  Grass() : w(mods()) { w.join_near_origin("alice"); }
  std::string at(Vec3s p) { return w.ts.node(p); }
  void set(Vec3s p, const std::string& node) { w.ts->set_node(p, {node, 0, 0}); }
  default_::test::World w;
};

// Ties go to the grass that reaches the winning count first, not to the one seen first. In lorien,
// shire, shire, lorien, Shire has two at the third entry and Lorien only at the fourth, so Shire
// leads although Lorien opened the list. With nothing found the plain grass is the answer.
TEST(GrassAdoption, TheFirstNameToReachTheTopCountLeads) {
  const struct {
    std::vector<std::string> found;
    const char* leader;
  } cases[] = {
      {{}, kPlainRegionalGrass},
      {{"braxmapgen:lorien_grass", "braxmapgen:shire_grass", "braxmapgen:shire_grass", "braxmapgen:lorien_grass"},
       "braxmapgen:shire_grass"},
      {{"braxmapgen:lorien_grass", "braxmapgen:shire_grass", "braxmapgen:lorien_grass", "braxmapgen:shire_grass"},
       "braxmapgen:lorien_grass"},
      {{"braxmapgen:rohan_grass"}, "braxmapgen:rohan_grass"},
  };
  for (const auto& c : cases) EXPECT_EQ(leading_grass(c.found), c.leader) << c.leader;
}

TEST_F(Grass, PlacedGrassTakesTheRegionsGrassWithinTwoSeconds) {
  // Two Lorien grasses at z = -1 come before two Shire grasses at z = 1 in the search's order.
  w.ts.set_layers({-1, 0, -1}, {"l.l\n.g.\ns.s"},
                  {{'l', "braxmapgen:lorien_grass"}, {'s', "braxmapgen:shire_grass"}, {'g', "default:dirt_with_grass"}});
  set({5, 0, 5}, "default:dirt_with_grass");
  // Just over the two seconds the conversion may take.
  w.ts.step(2.1);
  // The neighbours tie at two each, so this result rests on the search order as well as on the
  // counting.
  EXPECT_EQ(at({0, 0, 0}), "braxmapgen:lorien_grass");
  // This one was placed apart from the coloured grasses and falls back to the plain one.
  EXPECT_EQ(at({5, 0, 5}), kPlainRegionalGrass);
}

// Each case is a column of its own with rohan grass at y = 0 and the cover at y = 1.
TEST_F(Grass, CoveredGrassTurnsToDirt) {
  const struct {
    const char* above;
    bool turns;
  } cases[] = {{"default:water_source", true}, {"default:stone", true}, {"default:torch", false}, {"air", false},
               {"default:grass_1", false}};
  int x = -6;
  for (const auto& c : cases) {
    set({x, 0, 3}, "braxmapgen:rohan_grass");
    set({x, 1, 3}, c.above);
    set({x, 1, 2}, "default:stone");  // walls keep the water where it is
    set({x, 1, 4}, "default:stone");
    set({x - 1, 1, 3}, "default:stone");
    // Columns stand three apart, at x = -6, -3, 0, 3 and 6, so the wall at x - 1 falls on a cell
    // the previous case left free.
    x += 3;
  }
  w.ts.step(120, 0.5f);
  // The check walks the cases in the same order from the same start, so each x meets the cover
  // that was placed there.
  x = -6;
  for (const auto& c : cases) {
    EXPECT_EQ(at({x, 0, 3}), c.turns ? "default:dirt" : "braxmapgen:rohan_grass") << c.above;
    x += 3;
  }
}

TEST_F(Grass, WhatTheBiomeNodesYieldAndShow) {
  qv::Registry& reg = w.reg();
  EXPECT_EQ(reg.node_def("braxmapgen:fangorn_grass")->description, "? Grass");
  EXPECT_EQ(reg.node_def("braxmapgen:rohan_grass")->description, "? Grass");
  EXPECT_EQ(reg.node_def("braxmapgen:angsnowblock")->drop.item, "default:snowblock");
  EXPECT_EQ(reg.node_def("braxmapgen:lorien_grass")->drop.item, "default:dirt");
  const qv::NodeDef* ice = reg.node_def("default:ice");
  EXPECT_EQ(ice->drawtype, "glasslike");
  EXPECT_EQ(ice->alpha, 200);
  // An assertion rather than an expectation, because the next line dereferences the same pointer.
  ASSERT_TRUE(ice->ext.get<default_::FreezeMelt>());
  EXPECT_EQ(ice->ext.get<default_::FreezeMelt>()->node, "default:water_source");
  // The source and flowing forms are meant to differ here, so both are pinned.
  EXPECT_EQ(reg.node_def("braxmapgen:blacksource")->drowning, 1);
  EXPECT_EQ(reg.node_def("braxmapgen:blackflowing")->drowning, 0);
  EXPECT_TRUE(reg.item("braxmapgen:bucket_mordor"));
}

// Both ends of the band belong to it: -250 and -1250 are searched, while -249 and -1251, one step
// outside, are not.
TEST(DwarfTombs, OnlyChunksInTheDeepBandAreSearched) {
  const struct {
    int min_y;
    bool searched;
  } cases[] = {{-250, true}, {-1250, true}, {-249, false}, {-1251, false}, {-700, true}};
  // The depth goes in as min_y + 1 together with 1, so the first case calls tomb_depth(-249, 1).
  for (const auto& c : cases) EXPECT_EQ(tomb_depth(c.min_y + 1, 1), c.searched) << c.min_y;
}

}  // namespace
}  // namespace fernholt::braxmapgen
