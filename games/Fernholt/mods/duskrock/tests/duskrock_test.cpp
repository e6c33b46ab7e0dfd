// Stone and building blocks: drops, recipes, cooking, ageing and stairs; strata and shore mud.
#include "games/Fernholt/mods/duskrock/duskrock.h"

#include "engine/craft/craft.h"
#include "engine/world/voxel.h"
#include "games/Fernholt/mods/duskrock/tests/fixture.h"

namespace fernholt::duskrock {
namespace {

using qv::ItemStack;
using qv::Vec3s;

using test::mods;

// Checks drops, recipes, cooking and stair names in the shared world, and everything that alters a
// map, a log or a chunk in worlds of its own. Ageing runs on live nodes over simulated time. The
// strata and mud tests instead fill a voxel buffer with known ground, pass it to shape_chunk with
// a seed and count the nodes that come out, so the map only supplies the starting contents.
class Duskrock : public test::SharedWorld {
 protected:
  // The cells are one flat list cut into rows by width, so four cells with the default of 2 make a
  // 2 by 2 square. A grid without a recipe gives an empty string, which fails the caller's
  // comparison. The result includes the count when it is above one.
  std::string craft(const std::vector<std::string>& cells, int width = 2) {
    std::vector<ItemStack> grid;
    for (const auto& c : cells) grid.push_back(c.empty() ? ItemStack() : ItemStack(c, 1));
    auto r = s().crafts().get_craft_result(s().registry(), qv::CraftMethod::Normal, width, grid);
    return r.ok ? r.output.to_string() : "";
  }
  // Returns the bare name without a count, so that a result can be cooked again as it is.
  std::string cook(const std::string& item) {
    auto r = s().crafts().get_craft_result(s().registry(), qv::CraftMethod::Cooking, 1, {ItemStack(item, 1)});
    return r.ok ? r.output.name : "";
  }
};

TEST_F(Duskrock, DropsAndBlocksFromTheirLumps) {
  const auto& reg = s().registry();
  for (const char* block : {"duskrock:chalk", "duskrock:mud", "duskrock:silt"}) {
    const qv::NodeDef* def = reg.node_def(block);
    ASSERT_TRUE(def) << block;
    // The drop is a name with a count, such as "name 4". The last two characters are checked as
    // the count and the rest is the lump's name.
    const std::string lump = *def->drop.item;
    EXPECT_EQ(lump.substr(lump.size() - 2), " 4") << block;
    const std::string one = lump.substr(0, lump.size() - 2);
    // Four lumps drop and four lumps make one block, so digging a block and crafting it again
    // loses nothing.
    EXPECT_EQ(craft({one, one, one, one}), block);
  }
  const auto gneiss = reg.node_def("duskrock:gneiss")->drop;
  EXPECT_EQ(gneiss.max_items, 1);
  EXPECT_EQ(gneiss.items[0].items[0], "duskrock:gneiss_cobble");
  EXPECT_EQ(gneiss.items[0].rarity, 3);
  EXPECT_EQ(reg.node_def("duskrock:tuff")->drop.items[1].items[0], "duskrock:tuff_rubble");
}

TEST_F(Duskrock, MudCooksIntoShaleSlateSchistAndGneissInTurn) {
  std::vector<std::string> chain{"duskrock:mud"};
  // Each round cooks the result of the one before, so four rounds give five names. A missing
  // recipe leaves an empty name in the chain, which shows at which step it broke.
  for (int i = 0; i < 4; ++i) chain.push_back(cook(chain.back()));
  EXPECT_EQ(chain, (std::vector<std::string>{"duskrock:mud", "duskrock:shale", "duskrock:slate", "duskrock:schist",
                                             "duskrock:gneiss"}));
  EXPECT_EQ(cook("duskrock:old_tuff_bricks"), "duskrock:tuff");
}

TEST_F(Duskrock, StairsOfTheListAndTheirAliases) {
  const auto& reg = s().registry();
  // The node itself is registered under the prefix of the stairs mod, with duskrock inside its
  // name; the short duskrock name is only an alias.
  EXPECT_EQ(reg.resolve_alias("duskrock:stair_straw"), "stairs:stair_duskrock_straw");
  EXPECT_EQ(reg.node_def("stairs:stair_duskrock_straw")->description, "Straw Stair");
  EXPECT_EQ(reg.node_def("stairs:slab_duskrock_ors")->description, "Old Red Sandstone Slab");
  // Straw comes from the farming mod, which the fixture therefore loads before duskrock.
  EXPECT_EQ(reg.resolve_alias("duskrock:straw"), "farming:straw");
}

TEST(DuskrockStairs, AnUnregisteredNodeIsAnError) {
  default_::test::World w(mods());
  EXPECT_FALSE(register_stairs(w.server(), "duskrock:nothing"));
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "Error: duskrock:nothing is not registered"));
}

TEST(DuskrockAgeing, TuffBricksAgeOnlyBesideWater) {
  default_::test::World w(mods());
  w.join_near_origin("alice");
  // Bricks stand at x 0 and 2, on both sides of the water at x 1, and at x 5 with no water next to
  // them.
  w.ts.set_layers({0, 0, 0}, {"tWt..t"}, {{'t', "duskrock:tuff_bricks"}, {'W', "default:water_source"}});
  // Walled so the water stays beside the bricks.
  for (int16_t x = 0; x <= 5; ++x)
    for (int16_t z : {-1, 1}) w.ts->set_node({x, 0, z}, {"default:stone", 0, 0});
  for (int16_t x = 0; x <= 5; ++x) w.ts->set_node({x, -1, 0}, {"default:stone", 0, 0});
  // Closes the water from above. With the floor, the walls and the bricks on either side it now
  // has no open face to flow through.
  w.ts->set_node({1, 1, 0}, {"default:stone", 0, 0});
  // Ends as soon as both wet bricks have aged; the limit of 1500 rounds only stops a run in which
  // they never do.
  for (int i = 0; i < 1500 && (w.ts.node({0, 0, 0}) != "duskrock:old_tuff_bricks" ||
                               w.ts.node({2, 0, 0}) != "duskrock:old_tuff_bricks");
       ++i)
    w.ts.step(16, 16.0f);
  EXPECT_EQ(w.ts.node({0, 0, 0}), "duskrock:old_tuff_bricks");
  EXPECT_EQ(w.ts.node({2, 0, 0}), "duskrock:old_tuff_bricks");
  // This brick went through the same rounds as the others, so only its distance from the water can
  // have kept it as it was.
  EXPECT_EQ(w.ts.node({5, 0, 0}), "duskrock:tuff_bricks");
}

TEST(Strata, AttemptsForAChunkAroundSeaLevel) {
  const Vec3s lo{-32, -32, -32}, hi{47, 47, 47};
  // The chunk is 80 nodes high, from -32 to 47. The bands cover 80, 53, 33 and 23 of those, and
  // the attempts fall with the overlap: 5, 3, 2 and 1.
  const struct {
    int band_low, band_high, attempts;
  } cases[] = {{-200, 500, 5}, {-50, 20, 3}, {-500, 0, 2}, {-31000, -10, 1}};
  for (const auto& c : cases) EXPECT_EQ(stratum_attempts(lo, hi, c.band_low, c.band_high), c.attempts) << c.band_high;
}

// A chunk of stone below y 0 and air above, read into a buffer and shaped.
struct ShapedChunk {
  explicit ShapedChunk(default_::test::World& w, uint32_t seed, Vec3s lo = {-32, -32, -32}, Vec3s hi = {47, 47, 47})
      : lo(lo), hi(hi) {
    w.ts.load_area(lo, hi);
    buf.read_from_map(w.ts->map(), lo, hi);
    const auto stone = *w.reg().content_id("default:stone");
    // The stone goes into the buffer and not into the map, so a second chunk made in the same
    // world starts from the same ground.
    for (int16_t z = lo.z; z <= hi.z; ++z)
      for (int16_t y = lo.y; y < 0; ++y)
        for (int16_t x = lo.x; x <= hi.x; ++x) buf.set_node({x, y, z}, qv::Node{stone});
    shape_chunk(w.server(), buf, lo, hi, seed);
  }
  // Both ends of the range are included. The name must be registered and the positions must lie in
  // the buffer, since both lookups are dereferenced unchecked.
  int count(default_::test::World& w, const char* name) {
    const auto id = *w.reg().content_id(name);
    int n = 0;
    for (int16_t z = lo.z; z <= hi.z; ++z)
      for (int16_t y = lo.y; y <= hi.y; ++y)
        for (int16_t x = lo.x; x <= hi.x; ++x) n += buf.get_node({x, y, z})->content == id;
    return n;
  }
  Vec3s lo, hi;
  qv::VoxelBuffer buf;
};

TEST(Strata, TheSameChunkTwiceIsAlikeAndDeepRocksStayDeep) {
  default_::test::World w(mods());
  int rocks = 0;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    ShapedChunk a(w, seed), b(w, seed);
    EXPECT_EQ(a.buf.get_data(), b.buf.get_data()) << seed;
    EXPECT_EQ(a.count(w, "duskrock:basalt"), 0);
    EXPECT_EQ(a.count(w, "duskrock:gneiss"), 0);
    // Summed over the eight seeds, because a single seed may place none of these rocks.
    rocks += a.count(w, "duskrock:ors") + a.count(w, "duskrock:shale") + a.count(w, "duskrock:slate");
  }
  EXPECT_GT(rocks, 0);
}

TEST(ShoreMud, OpenWaterIsSkippedAndShallowSandTurnsToMud) {
  default_::test::World w(mods());
  const Vec3s lo{-32, -32, -32}, hi{47, 47, 47};
  w.ts.load_area(lo, hi);
  const auto sand = *w.reg().content_id("default:sand");
  const auto water = *w.reg().content_id("default:water_source");
  const auto mud = *w.reg().content_id("duskrock:mud");
  const auto silt = *w.reg().content_id("duskrock:silt");
  int deposits = 0, open_water_kept = 0;
  for (uint32_t seed = 0; seed < 12; ++seed) {
    qv::VoxelBuffer buf;
    buf.read_from_map(w.ts->map(), lo, hi);
    // Sand at y = -2..1 everywhere; water on x < 8 at y = 0..2 (open sea: water all around the probes).
    for (int16_t z = lo.z; z <= hi.z; ++z)
      for (int16_t x = lo.x; x <= hi.x; ++x) {
        // The sand must be set before the water, which overwrites its upper two layers where x is
        // below 8: sand is left at y -2 and -1 there, and up to y 1 on the shore.
        for (int16_t y = -2; y <= 1; ++y) buf.set_node({x, y, z}, qv::Node{sand});
        for (int16_t y = -1; y <= 2; ++y)
          if (x < 8 && y >= 0) buf.set_node({x, y, z}, qv::Node{water});
      }
    shape_chunk(w.server(), buf, lo, hi, seed);
    for (int16_t z = lo.z; z <= hi.z; ++z)
      for (int16_t x = lo.x; x <= hi.x; ++x)
        for (int16_t y = -2; y <= 1; ++y) {
          const auto c = buf.get_node({x, y, z})->content;
          // Mud and silt both count, and the total runs over all twelve seeds, so a seed without a
          // deposit does not fail the test.
          deposits += c == mud || c == silt;
          // Deep in the sea, no probe within reach: the sand stays.
          if (x < -12 && c == sand) ++open_water_kept;
        }
  }
  EXPECT_GT(deposits, 0);
  EXPECT_GT(open_water_kept, 0);
}

}  // namespace
}  // namespace fernholt::duskrock
