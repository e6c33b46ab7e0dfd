// Cave mushrooms: the glowing ones give light 14, the mushpick digs only cracky 3 in 1.35 s,
// its recipe, and the decorations only "v7" gets.
#include "games/Ashenvael/mods/doomshrooms/doomshrooms.h"

#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::doomshrooms {
namespace {

using qv::Vec3s;

std::filesystem::path mods_dir() {
  // The three steps up lead from the test file to tests, then doomshrooms, then mods.
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// The default mod's test world with this mod loaded on top, run through the same init as in the
// game. The options pass through, which lets a test choose the generator.
struct ShroomWorld : default_::test::World {
  explicit ShroomWorld(qv::testing::TestServerOptions o = {})
      : World({{"doomshrooms", mods_dir() / "doomshrooms", init}}, std::move(o)) {}
};

TEST(CaveMushrooms, TheGlowingOnesGiveLight14) {
  const struct {
    const char* node;
    int light;
  } cases[] = {{"doomshrooms:mini2", 14}, {"doomshrooms:stalk2", 14}, {"doomshrooms:cap2", 14},
               {"doomshrooms:mini", 0},   {"doomshrooms:stalk", 0},   {"doomshrooms:cap", 0}};
  for (const auto& c : cases) {
    // A fresh world for each case keeps the light of an earlier node out of the next reading.
    ShroomWorld w;
    w.join_near_origin();
    const Vec3s at{0, 1, 4};
    w.ts->set_node(at, {c.node, 0, 0});
    // An unreadable light becomes -1, so it cannot pass for the 0 expected of the dark nodes.
    EXPECT_EQ(w.ts->map().get_artificial_light(at).value_or(-1), c.light) << c.node;
  }
}

TEST(CaveMushrooms, TheMushpickDigsOnlyCracky3In135Seconds) {
  ShroomWorld w;
  w.join_near_origin();
  w.ts.wield("alice", "doomshrooms:mushpick");
  // An empty time means the node cannot be dug. Stone and cobble stand for the rating the pick has
  // a time for, obsidian and iron ore for those it lacks.
  const struct {
    const char* node;
    std::optional<float> time;
  } cases[] = {{"default:stone", 1.35f}, {"default:cobble", 1.35f}, {"default:obsidian", std::nullopt},
               {"default:stone_with_iron", std::nullopt}};
  for (const auto& c : cases) {
    w.ts->set_node({0, 0, 0}, {c.node, 0, 0});
    const auto t = w.ts->dig_time(w.ts.ref("alice"), {0, 0, 0});
    // ASSERT stops the test on a mismatch, so the code below never reads a missing expected time.
    ASSERT_EQ(t.has_value(), c.time.has_value()) << c.node;
    if (t) {
      EXPECT_NEAR(*t, *c.time, 1e-4) << c.node;
    }
  }
  // The grid is three wide and listed row by row: three mushrooms, then a stick in the middle of
  // each of the two lower rows. The empty braces are empty slots.
  auto r = w.ts->crafts().get_craft_result(
      w.ts->registry(), qv::CraftMethod::Normal, 3,
      {qv::ItemStack("doomshrooms:mini"), qv::ItemStack("doomshrooms:mini"), qv::ItemStack("doomshrooms:mini"), {},
       qv::ItemStack("default:stick"), {}, {}, qv::ItemStack("default:stick"), {}});
  EXPECT_EQ(r.output.to_string(), "doomshrooms:mushpick");
}

TEST(CaveMushrooms, OnlyV7GetsTheirDecorations) {
  for (const char* mg : {"v7", "v6", "singlenode"}) {
    ShroomWorld w({.mg_name = mg});
    std::vector<std::string> ours;
    // The default mod may register decorations too, so only names with this mod's prefix are
    // collected. Their order counts in the comparison and follows kDecorations.
    for (const auto& d : w.ts->mapgen().decorations())
      if (d.name.rfind("doomshrooms:", 0) == 0) ours.push_back(d.name + " on " + d.place_on.at(0) + " in " + d.biomes.at(0));
    // Comparing as std::string compares the text; mg alone is only a pointer.
    if (std::string(mg) == "v7")
      EXPECT_EQ(ours, (std::vector<std::string>{"doomshrooms:mini on default:dirt_with_grass in deciduous_forest",
                                                "doomshrooms:tall2 on default:dirt_with_grass2 in coniferous_forest",
                                                "doomshrooms:tall on default:dirt_with_grass2 in coniferous_forest"}));
    else
      EXPECT_TRUE(ours.empty()) << mg;
  }
}

}  // namespace
}  // namespace ashenvael::doomshrooms
