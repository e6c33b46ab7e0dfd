// The whole game started as players get it: its mods in load order, and what they give the map
// generator together.
#include "games/Ashenvael/game.h"

#include <gtest/gtest.h>

#include "builtin/game/server_layer.h"
#include "testing/test_server.h"

namespace ashenvael {
namespace {

qv::testing::TestServerOptions full_game(std::string mg_name) {
  return {.builtin_layer = qv::builtin::server_layer_modules(), .mg_name = std::move(mg_name)};
}

TEST(AshenvaelGame, BuildingBlockModsLoadAfterTheBaseModInTheirOrder) {
  qv::testing::TestServer ts(game_spec(default_games_root()), full_game("singlenode"));
  std::vector<std::string> names = ts->get_modnames();
  std::vector<std::string> building;
  for (const auto& n : names)
    if (n == "default" || n == "stairs" || n == "screwdriver" || n == "dye" || n == "wool" || n == "quartz")
      building.push_back(n);
  EXPECT_EQ(building, (std::vector<std::string>{"default", "stairs", "screwdriver", "dye", "wool", "quartz"}));
}

TEST(AshenvaelGame, DungeonsClimbOnCobbleStairsWithoutAnyMapgenWarning) {
  qv::testing::TestServer ts(game_spec(default_games_root()), full_game("v7"));
  // Nor a warning about the straw pieces' recipes while farming is not part of the game.
  for (const auto& line : ts.log_lines()) {
    EXPECT_EQ(line.find("mapgen_stair_cobble"), std::string::npos) << line;
    EXPECT_EQ(line.find("farming:straw"), std::string::npos) << line;
  }
  // Deep chunks, where dungeons lie.
  ts.load_area({-32, -192, -32}, {127, -113, 127});
  const auto stair = ts->registry().content_id("stairs:stair_cobble");
  ASSERT_TRUE(stair);
  int stairs = 0;
  for (int z = -32; z <= 127; ++z)
    for (int y = -192; y <= -113; ++y)
      for (int x = -32; x <= 127; ++x) stairs += ts->map().get_node({x, y, z}).content == *stair;
  EXPECT_GT(stairs, 0);
  for (const auto& line : ts.log_lines()) EXPECT_EQ(line.find("mapgen_stair_cobble"), std::string::npos) << line;
}

}  // namespace
}  // namespace ashenvael

namespace ashenvael {
namespace {

// The realm's generator replaces the decorations: its own 59, the 26 plants, the 7 wild crops
// and the flowers, in that order.
TEST(AshenvaelGame, TheRealmsDecorationsComeFirstThenPlantsCropsAndFlowers) {
  qv::testing::TestServer ts(game_spec(default_games_root()), full_game("v7"));
  const auto& decos = ts->mapgen().decorations();
  ASSERT_GT(decos.size(), 59u + 26u + 7u);
  EXPECT_EQ(decos[0].name.rfind("quivra_mapgen:", 0), 0u);
  EXPECT_EQ(decos[58].name.rfind("quivra_mapgen:", 0), 0u);
  EXPECT_EQ(decos[59].name, "wildgrowth:fireflower");
  EXPECT_EQ(decos[84].name, "wildgrowth:pinkflower2");
  for (size_t i = 85; i < 92; ++i) EXPECT_EQ(decos[i].decoration.front().rfind("farming:", 0), 0u) << i;
  for (size_t i = 92; i < decos.size(); ++i) EXPECT_EQ(decos[i].name.rfind("flowers:", 0), 0u) << decos[i].name;
  EXPECT_EQ(ts->mapgen().biomes().size(), 28u);
}

}  // namespace
}  // namespace ashenvael

#include <filesystem>

#include "engine/mapgen/schematic.h"

namespace ashenvael {
namespace {

// Every node a realm schematic names is registered in the whole game (with `kez_mode`).
TEST(AshenvaelGame, EveryNodeOfTheRealmsSchematicsResolves) {
  qv::testing::TestServerOptions o = full_game("v7");
  o.settings.push_back({"kez_mode", "true"});
  qv::testing::TestServer ts(game_spec(default_games_root()), o);
  const auto folder = default_games_root() / "Ashenvael" / "mods" / "quivra_mapgen" / "data" / "schematics";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    ++files;
    const qv::SchematicRead r = qv::read_schematic(e.path());
    ASSERT_TRUE(r.schematic) << e.path();
    for (const std::string& name : r.schematic->names)
      EXPECT_TRUE(name == "air" || name == "ignore" || ts->registry().content_id(name))
          << e.path().filename() << ": " << name;
  }
  EXPECT_EQ(files, 37);
}

}  // namespace
}  // namespace ashenvael

#include "engine/world/node_meta.h"

namespace ashenvael {
namespace {

// The base world's glass bottle: the bottle of ethanol is crafted with it and, burnt in a furnace,
// leaves it in the fuel slot; the start reports nothing about it.
TEST(AshenvaelGame, TheEthanolBottleIsCraftedWithTheGlassBottleAndLeavesItInTheFurnace) {
  qv::testing::TestServer ts(game_spec(default_games_root()), full_game("singlenode"));
  for (const auto& line : ts.log_lines()) EXPECT_EQ(line.find("vessels:glass_bottle"), std::string::npos) << line;
  EXPECT_EQ(ts->registry().get_item_group("vessels:glass_bottle", "vessel"), 1);
  ts.join("alice");
  auto& inv = ts.player("alice").inventory();
  const char* grid[] = {"vessels:glass_bottle", "farming:corn", "farming:corn",
                        "farming:corn",         "farming:corn", "farming:corn"};
  for (int slot = 0; slot < 6; ++slot) inv.set_stack("craft", slot, qv::ItemStack(grid[slot], 1));
  ASSERT_TRUE(ts.craft("alice").ok);
  ASSERT_TRUE(inv.contains_item("main", qv::ItemStack("farming:bottle_ethanol", 1)));
  const qv::Vec3s at{1, 1, 0};
  ts.load_area(at, at);
  ASSERT_TRUE(ts->set_node(at, {.name = "default:furnace"}));
  qv::Inventory& furnace = ts->map().meta(at)->inventory();
  furnace.set_stack("src", 0, qv::ItemStack("default:cobble", 1));
  furnace.set_stack("fuel", 0, qv::ItemStack("farming:bottle_ethanol", 1));
  ts->map().start_timer(at, 1);
  ts.step(5, 0.5f);
  EXPECT_EQ(furnace.get_stack("fuel", 0).to_string(), "vessels:glass_bottle");
  EXPECT_EQ(furnace.get_stack("dst", 0).to_string(), "default:stone");
}

}  // namespace
}  // namespace ashenvael
