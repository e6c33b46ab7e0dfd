// The plant mod: what its plants drop and make, its decorations, and its placers on every world.
#include <gtest/gtest.h>

#include "engine/craft/craft.h"
#include "engine/mapgen/generation_queue.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/wildgrowth/wildgrowth.h"

namespace ashenvael::wildgrowth {
namespace {

// Checks the plant mod in small test worlds: drops by digging, recipes through the craft registry,
// and registrations by counting what the server holds. Each test builds its own PlantWorld, so no
// state passes between them. The path helper climbs from this source file through tests and
// wildgrowth to the mods folder.
std::filesystem::path mods_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path(); }

// Loads the mod through its real init on top of the base test world; options such as the generator
// name pass through to the server.
struct PlantWorld : default_::test::World {
  explicit PlantWorld(qv::testing::TestServerOptions o = {})
      : World({{"wildgrowth", mods_dir() / "wildgrowth", init}}, std::move(o)) {}
};

TEST(Wildgrowth, DiggingGivesEachPlantsOwnDrop) {
  const struct {
    const char* node;
    const char* drop;
  } cases[] = {{"wildgrowth:eyeweed", "wildgrowth:eye"},
               {"wildgrowth:curly", "wildgrowth:curlyfruit"},
               {"wildgrowth:palm", "default:tree"},
               {"wildgrowth:junglevine", "wildgrowth:junglevine2"},
               {"wildgrowth:junglevine2", "wildgrowth:junglevine2"},
               {"wildgrowth:fern", "wildgrowth:fern"}};
  for (const auto& c : cases) {
    // A new world per case, so the inventory cannot hold a drop from the case before.
    PlantWorld w;
    w.join_near_origin();
    // The layers start at y -1: dirt there, the plant at y 0, where the dig below strikes.
    w.ts.set_layers({0, -1, 0}, {"d", "p"}, {{'d', "default:dirt"}, {'p', c.node}});
    w.ts.wield("alice", "default:axe_steel");
    ASSERT_TRUE(w.ts.dig("alice", {0, 0, 0}).ok) << c.node;
    const qv::InventoryList* main = w.ts.player("alice").inventory().get_list("main");
    EXPECT_TRUE(main->contains_item(qv::ItemStack(c.drop))) << c.node;
  }
}

TEST(Wildgrowth, CactiMakeACactusBlockAndWeedsPaper) {
  PlantWorld w;
  // Lays the rows into a 3-wide grid of nine slots, so row 1, column 2 is slot 5. No match gives
  // an empty string, which fails the comparison.
  auto craft = [&](const std::vector<std::vector<std::string>>& rows) {
    std::vector<qv::ItemStack> grid(9);
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x) grid[y * 3 + x] = qv::ItemStack(rows[y][x]);
    auto r = w.ts->crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid);
    return r.ok ? r.output.to_string() : "";
  };
  const std::string c = "wildgrowth:cactus", g = "wildgrowth:weed";
  EXPECT_EQ(craft({{c, c, c}, {c, c, c}, {c, c, c}}), "default:cactus");
  EXPECT_EQ(craft({{g, g, g}}), "default:paper");
}

TEST(Wildgrowth, TheModRegistersNoDecorationsButItsPlacersOnEveryWorld) {
  for (const char* generator : {"v6", "v7"}) {
    PlantWorld w({.mg_name = generator});
    // rfind from position 0 can only match at the start, so npos means the name lacks the prefix.
    for (const auto& d : w.server().mapgen().decorations()) EXPECT_EQ(d.name.rfind("wildgrowth:", 0), std::string::npos);
    // At least five, as the rest of the world may add handlers too.
    EXPECT_GE(w.server().generation_queue().handler_count(), 5u);
  }
  PlantWorld w;
  const size_t before = w.server().mapgen().decorations().size();
  mapgen(w.server());
  mapgen(w.server());
  // Two calls of 26 rows each: nothing is merged or replaced.
  EXPECT_EQ(w.server().mapgen().decorations().size(), before + 52);
}

TEST(Wildgrowth, ASmallCactusHurtsAndTheUmbrellaWeedStopsWalkers) {
  PlantWorld w;
  EXPECT_EQ(w.reg().item("wildgrowth:cactus")->damage_per_second, 1);
  EXPECT_TRUE(w.reg().item("wildgrowth:umbrella")->walkable);
  EXPECT_FALSE(w.reg().item("wildgrowth:tallgrass")->walkable);
  // Firefung is the plant that cave_plant sets near lava, and cavefern one of those hung under
  // stone; a rating of 0 keeps each out of the group.
  EXPECT_EQ(qv::group_rating(w.reg().item("wildgrowth:firefung")->groups, "flammable"), 0);
  EXPECT_EQ(qv::group_rating(w.reg().item("wildgrowth:cavefern")->groups, "attached_node"), 0);
}

}  // namespace
}  // namespace ashenvael::wildgrowth
