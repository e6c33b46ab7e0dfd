// Reinforced block families, glass and furniture recipes, and walls that join, collide and are
// pointed at with their real shape.
#include <gtest/gtest.h>

#include "engine/craft/craft.h"
#include "engine/objects/physics.h"
#include "games/Fernholt/mods/duskrock/tests/fixture.h"

namespace fernholt::duskrock {
namespace {

using qv::ItemStack;
using qv::Vec3s;
using Grid = std::vector<std::vector<std::string>>;

using test::mods;

// Compares the registered blocks, recipes and walls with tables of expected values, then checks in
// a live map how a wall joins its neighbours. The tests on the shared world only look up
// definitions through node() and craft through craft(), so they can run in any order. The error
// test starts its own world because it adds a mod, and the wall-joining tests start their own
// because they set nodes around the origin. In the recipe tables an output without a number stands
// for exactly one item.
class Building : public test::SharedWorld {
 protected:
  // A missing name is recorded as a failure, but the caller still gets a reference it can read, to
  // an empty definition, instead of dereferencing null.
  const qv::NodeDef& node(const std::string& name) {
    const qv::NodeDef* d = s().registry().node_def(name);
    EXPECT_TRUE(d) << name;
    // Static because a reference to it leaves the function.
    static const qv::NodeDef none;
    return d ? *d : none;
  }
  // Crafts from a 3-wide grid; shorter rows are filled with empty slots.
  qv::CraftResult craft(const Grid& rows) {
    std::vector<ItemStack> grid;
    // Each row adds exactly three cells, which keeps the columns aligned: {{"duskrock:glass"},
    // {"default:torch"}} becomes six cells with the torch at index 3, directly below the glass at
    // index 0. A fourth entry in a row would be ignored.
    for (const auto& row : rows)
      for (size_t i = 0; i < 3; ++i) grid.push_back(i < row.size() && !row[i].empty() ? ItemStack(row[i], 1) : ItemStack());
    return s().crafts().get_craft_result(s().registry(), qv::CraftMethod::Normal, 3, grid);
  }
};

TEST_F(Building, ReinforcedFamiliesOfChalkAndWood) {
  const struct {
    const char* name;
    const char* description;
    const char* facing;
    size_t faces;
    const char* first_face;
  } cases[] = {
      {"duskrock:reinforced_chalk", "Reinforced Chalk", "", 1, "duskrock_chalk.png^duskrock_reinforce.png"},
      {"duskrock:reinforced_chalk_slope", "Reinforced Chalk Slope", "facedir", 6,
       "duskrock_chalk.png^duskrock_reinforce_right.png"},
      {"duskrock:reinforced_chalk_arrow", "Reinforced Chalk Arrow", "facedir", 6, "duskrock_chalk.png"},
      {"duskrock:reinforced_chalk_bars", "Chalk Bars", "", 1, "duskrock_chalk.png^duskrock_reinforce_bars.png"},
      {"duskrock:reinforced_wood", "Reinforced Wood", "", 1, "default_wood.png^duskrock_reinforce.png"},
      {"duskrock:reinforced_wood_bars", "Wood Bars", "", 1, "default_wood.png^duskrock_reinforce_bars.png"},
  };
  for (const auto& c : cases) {
    const qv::NodeDef& d = node(c.name);
    EXPECT_EQ(d.description, c.description);
    EXPECT_EQ(d.paramtype2, c.facing) << c.name;
    // An ASSERT, because a mismatch must leave the test here: tiles[0] on the next line and the
    // indexes up to 5 after the loop would otherwise read past a shorter list.
    ASSERT_EQ(d.tiles.size(), c.faces) << c.name;
    EXPECT_EQ(d.tiles[0].name, c.first_face) << c.name;
  }
  const auto& slope = node("duskrock:reinforced_chalk_slope").tiles;
  EXPECT_EQ(slope[4].name, "duskrock_chalk.png^duskrock_reinforce_left.png");
  const auto& arrow = node("duskrock:reinforced_chalk_arrow").tiles;
  // The brackets keep the quarter turn on the arrow overlay, so the chalk image under it is not
  // turned.
  EXPECT_EQ(arrow[2].name, "duskrock_chalk.png^(duskrock_reinforce_arrow.png^[transformR90)");
  EXPECT_EQ(arrow[5].name, "duskrock_chalk.png^duskrock_reinforce_arrow.png");
  EXPECT_EQ(node("duskrock:reinforced_wood").groups.at("choppy"), 3);
  // The old left and right names both lead to the one slope block; one name is tried in each
  // family.
  EXPECT_EQ(s().registry().resolve_alias("duskrock:reinforced_chalk_right"), "duskrock:reinforced_chalk_slope");
  EXPECT_EQ(s().registry().resolve_alias("duskrock:reinforced_wood_left"), "duskrock:reinforced_wood_slope");
}

TEST_F(Building, EachReinforcedBlockIsMadeFromItsGridAndRecyclesIntoOne) {
  const std::string c = "duskrock:chalk_powder", k = "default:stick";
  // The two slope grids are mirror images, and both have to give the same block, since a shaped
  // recipe does not match its mirror by itself.
  const struct {
    const char* output;
    Grid grid;
    int powder;
  } cases[] = {
      {"duskrock:reinforced_chalk", {{k, c, k}, {c, k, c}, {k, c, k}}, 4},
      {"duskrock:reinforced_chalk_slope", {{c, c, k}, {c, k, c}, {k, c, c}}, 6},
      {"duskrock:reinforced_chalk_slope", {{k, c, c}, {c, k, c}, {c, c, k}}, 6},
      {"duskrock:reinforced_chalk_arrow", {{c, k, c}, {k, c, k}, {k, c, k}}, 4},
      {"duskrock:reinforced_chalk_bars", {{k, c, k}, {k, c, k}, {k, c, k}}, 3},
  };
  for (const auto& ca : cases) {
    int powder = 0;
    // Checks the table against itself: the first grid holds powder in the four edge cells, so it
    // must count 4.
    for (const auto& row : ca.grid) powder += static_cast<int>(std::count(row.begin(), row.end(), c));
    EXPECT_EQ(powder, ca.powder);
    EXPECT_EQ(craft(ca.grid).output.to_string(), ca.output);
    // The block lies alone in the last column of the middle row, so recycling has to work away
    // from the grid's corner. It gives one powder whatever the block cost, even for a slope made
    // from 6.
    EXPECT_EQ(craft({{"", "", ""}, {"", "", ca.output}, {"", "", ""}}).output.to_string(), c) << ca.output;
  }
}

TEST(BuildingErrors, AFamilyNeedsAnImage) {
  // Starts as true so that the check below also proves that the extra mod ran: had its function
  // not been called, made would still be true.
  bool made = true;
  default_::test::World w(mods({{"extra", {}, [&](qv::ModContext& ctx) {
                                   made = register_reinforce(ctx, "Bare", "default:wood", {});
                                 }}}));
  EXPECT_FALSE(made);
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "ERROR: {} requires at least 1 entry"));
  EXPECT_EQ(w.reg().node_def("extra:reinforced_bare"), nullptr);
}

TEST_F(Building, GlassFurnitureRecipes) {
  const std::string g = "default:glass", st = "default:steel_ingot", k = "default:stick", t = "default:torch",
                    i = "duskrock:iron_stick", b = "duskrock:iron_bars";
  // The last three grids differ only in the middle row: sticks at its sides give bars, glass in
  // its centre gives a frame and a torch there gives a lamp.
  const struct {
    Grid grid;
    const char* output;
  } cases[] = {
      {{{"duskrock:glass"}, {t}}, "duskrock:glow_glass"},
      {{{g, st, g}, {st, g, st}, {g, st, g}}, "duskrock:glass 8"},
      {{{i}, {i}, {i}}, "duskrock:chain 2"},
      {{{i, "", i}, {i, "", i}, {i, "", i}}, "duskrock:iron_bars 2"},
      {{{"", b, ""}, {b, "", b}, {"", b, ""}}, "duskrock:iron_grille 3"},
      {{{k, "", k}, {k, "", k}, {k, "", k}}, "duskrock:wood_bars 2"},
      {{{k, "", k}, {"", g, ""}, {k, "", k}}, "duskrock:wood_frame"},
      {{{k, "", k}, {"", t, ""}, {k, "", k}}, "duskrock:lamp"},
  };
  for (const auto& c : cases) EXPECT_EQ(craft(c.grid).output.to_string(), c.output);
  // Glow glass turns back into plain glass; the torch is not returned.
  const qv::CraftResult back = craft({{"duskrock:glow_glass"}});
  EXPECT_EQ(back.output.to_string(), "duskrock:glass");
  // A returned torch could show up in two places, as a replacement or as a stack left in the grid,
  // so both must be empty.
  EXPECT_TRUE(back.replacements.empty());
  for (const ItemStack& left : back.decremented) EXPECT_TRUE(left.empty());
  // Cooking takes a single stack in a grid of width 1. The frame melts back into the one glass it
  // was made from and its sticks are lost.
  const auto cooked = s().crafts().get_craft_result(s().registry(), qv::CraftMethod::Cooking, 1,
                                                    {ItemStack("duskrock:wood_frame")});
  EXPECT_EQ(cooked.output.to_string(), "default:glass");
  EXPECT_EQ(node("duskrock:glow_glass").light_source, 13);
  EXPECT_EQ(node("duskrock:glow_glass").drawtype, "glasslike");
  EXPECT_TRUE(node("duskrock:chain").climbable);
  EXPECT_FALSE(node("duskrock:chain").walkable);
}

TEST_F(Building, WallsOfSixBases) {
  const struct {
    const char* wall;
    const char* description;
  } cases[] = {
      {"duskrock:basalt_cobble_wall", "Basalt Cobble Wall"},
      {"duskrock:ors_cobble_wall", "Old Red Sandstone Cobble Wall"},
      {"duskrock:slate_cobble_wall", "Slate Cobble Wall"},
      {"duskrock:tuff_bricks_wall", "Tuff Bricks Wall"},
      {"duskrock:old_tuff_bricks_wall", "Old Tuff Bricks Wall"},
      {"duskrock:rhyolitic_tuff_bricks_wall", "Rhyolitic Tuff Bricks Wall"},
  };
  for (const auto& c : cases) {
    const qv::NodeDef& wall = node(c.wall);
    // Cuts the five characters of "_wall", so "duskrock:slate_cobble_wall" gives the base
    // "duskrock:slate_cobble".
    const std::string base = std::string(c.wall).substr(0, std::string(c.wall).size() - 5);
    EXPECT_EQ(wall.description, c.description);
    EXPECT_EQ(wall.groups.at("wall"), 1);
    // Compared with the base's own value rather than a fixed number, so the wall has to follow its
    // base in hardness.
    EXPECT_EQ(wall.groups.at("cracky"), node(base).groups.at("cracky"));
    EXPECT_EQ(node(base).groups.count("wall"), 0u) << "the base keeps its groups";
    EXPECT_EQ(wall.node_box.type, "connected");
    EXPECT_EQ(craft({{"", "", ""}, {base, base, base}, {base, base, base}}).output.to_string(),
              std::string(c.wall) + " 6");
  }
}

// A basalt wall at the origin with a slate wall at +x, its own base at +z, a slate cobble block
// at -z and a basalt stair at -x: it joins the first two only.
struct WallJoins : ::testing::Test {
  // Each neighbour tests one rule: a wall joins a wall of another stone, a full block joins only
  // if it is the wall's own base, and a stair does not join even though it is of the same stone.
  WallJoins() : w(mods()) {
    w.join_near_origin("alice");
    w.ts->set_node({0, 0, 0}, {"duskrock:basalt_cobble_wall"});
    w.ts->set_node({1, 0, 0}, {"duskrock:slate_cobble_wall"});
    w.ts->set_node({0, 0, 1}, {"duskrock:basalt_cobble"});
    w.ts->set_node({0, 0, -1}, {"duskrock:slate_cobble"});
    w.ts->set_node({-1, 0, 0}, {"stairs:stair_duskrock_basalt_cobble"});
  }
  // Whether a horizontal ray along z (or x) at this offset from the wall's centre points at it.
  bool points_at_wall(qv::Vec3f from, qv::Vec3f to) {
    // Looks through all hits and not just the first, because the ray may cross a neighbouring node
    // before it reaches the wall.
    for (const auto& hit : w.ts->objects().raycast(w.ts->map(), from, to, false))
      if (hit.thing.under == Vec3s{0, 0, 0}) return true;
    return false;
  }
  default_::test::World w;
};

TEST_F(WallJoins, ArmsCollideTowardsWhatTheWallJoins) {
  qv::MapCollisionWorld world(w.ts->map(), w.reg());
  std::vector<qv::NodeCollisionBox> boxes;
  // The lowest and highest positions are the same, so only the boxes of the wall at the origin are
  // collected.
  world.collect_boxes({0, 0, 0}, {0, 0, 0}, boxes);
  ASSERT_EQ(boxes.size(), 3u) << "the post and two arms";
  // The starting values lie outside the node, which spans -0.5 to 0.5, so the first box replaces
  // them all.
  float max_x = -1, max_z = -1, min_x = 1, min_z = 1;
  for (const auto& b : boxes) {
    max_x = std::max(max_x, b.box.max.x);
    max_z = std::max(max_z, b.box.max.z);
    min_x = std::min(min_x, b.box.min.x);
    min_z = std::min(min_z, b.box.min.z);
  }
  // An arm reaches the node's edge at 0.5. On the two sides without an arm the outermost surface
  // is the post's, at -0.25.
  EXPECT_FLOAT_EQ(max_x, 0.5f);
  EXPECT_FLOAT_EQ(max_z, 0.5f);
  EXPECT_FLOAT_EQ(min_x, -0.25f);
  EXPECT_FLOAT_EQ(min_z, -0.25f);
}

TEST_F(WallJoins, PointingHitsThePostAndJoinedArmsOnly) {
  // The rays start or end inside the origin's node, short of its neighbours. At x 0.4 a ray passes
  // outside the post, which ends at 0.25, so only an arm can stop it; at y 0.45 it is above the
  // arms and only the post can.
  const struct {
    qv::Vec3f from, to;
    bool hits;
    const char* what;
  } cases[] = {
      {{0.4f, 0, 0.4f}, {0.4f, 0, -3}, true, "along z through the +x arm"},
      {{-0.4f, 0, 0.4f}, {-0.4f, 0, -3}, false, "along z beside the post where no arm joins the stair"},
      {{0, 0.45f, 0.4f}, {0, 0.45f, -3}, true, "along z over the arms, into the post"},
      {{0.4f, 0.45f, 0.4f}, {0.4f, 0.45f, -3}, false, "above the arm"},
      {{-3, 0, 0.4f}, {0.49f, 0, 0.4f}, true, "along x through the +z arm"},
  };
  for (const auto& c : cases) EXPECT_EQ(points_at_wall(c.from, c.to), c.hits) << c.what;
  // A ray from -z enters the +x arm through its -z end: the node above is the one at -z.
  for (const auto& hit : w.ts->objects().raycast(w.ts->map(), {0.4f, 0.2f, -3}, {0.4f, 0.2f, 0}, false))
    if (hit.thing.under == Vec3s{0, 0, 0}) {
      // The ray first crosses the slate block at -z, which the condition above skips. It then
      // meets the arm's face towards -z, so the node in front is one step back along z, and the
      // arm's half width of 3/16 puts the hit at z -0.1875.
      EXPECT_EQ(hit.thing.above, (Vec3s{0, 0, -1}));
      EXPECT_NEAR(hit.intersection.z, -3.0f / 16, 1e-4);
    }
}

}  // namespace
}  // namespace fernholt::duskrock
