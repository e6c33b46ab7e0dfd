// Quartz: the ore's drop and placement, the block recipes, and the stair shapes made through
// the stairs functions.
#include "games/Ashenvael/mods/quartz/quartz.h"

#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/stairs/stairs.h"

namespace ashenvael::quartz {
namespace {

// Builds a world with the stairs and quartz mods and checks what they registered and how it
// behaves when dug or crafted. Each test makes its own QuartzWorld, so nothing changed in one
// reaches another. The mod folders are found from the path of this source file, three levels up,
// so moving the file breaks the lookup. The craft helper turns a small drawing into a grid and
// returns the result as text, which lets the recipe test run from a table.
std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// The stairs mod is listed before quartz because the quartz init calls its functions to register
// shapes.
struct QuartzWorld : default_::test::World {
  QuartzWorld() : World({{"stairs", mods_dir() / "stairs", stairs::init}, {"quartz", mods_dir() / "quartz", init}}) {}
  // Each X in the drawing puts one item at slot y * 3 + x, so the rows X, X fill slots 0 and 3. A
  // drawing may have at most three rows of three characters; no match gives an empty string.
  std::string craft(std::vector<std::string> rows, const std::string& item) {
    std::vector<qv::ItemStack> grid(9);
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        if (rows[y][x] == 'X') grid[y * 3 + x] = qv::ItemStack(item);
    auto r = ts->crafts().get_craft_result(ts->registry(), qv::CraftMethod::Normal, 3, grid);
    return r.ok ? r.output.to_string() : "";
  }
};

TEST(Quartz, DiggingTheOreGivesACrystal) {
  QuartzWorld w;
  w.join_near_origin();
  w.ts.set_layers({0, 0, 0}, {"o"}, {{'o', "quartz:quartz_ore"}});
  w.ts.wield("alice", "default:pick_steel");
  ASSERT_TRUE(w.ts.dig("alice", {0, 0, 0}).ok);
  EXPECT_EQ(w.ts.node({0, 0, 0}), "air");
  const qv::InventoryList* main = w.ts.player("alice").inventory().get_list("main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->contains_item(qv::ItemStack("quartz:quartz_crystal")), true);
  // Checking that the ore itself is absent shows that the crystal replaces the normal drop instead
  // of adding to it.
  EXPECT_EQ(main->contains_item(qv::ItemStack("quartz:quartz_ore")), false);
}

TEST(Quartz, TheOreLiesScatteredInStoneBetweenMinus59AndMinus10) {
  QuartzWorld w;
  const qv::OreDef* ore = nullptr;
  for (const qv::OreDef& o : w.ts->mapgen().ores())
    if (o.ore == "quartz:quartz_ore") ore = &o;
  // A null pointer here means the loop found no such ore, and the assertion stops the test before
  // it is dereferenced.
  ASSERT_TRUE(ore);
  EXPECT_EQ(ore->ore_type, "scatter");
  EXPECT_EQ(ore->wherein, std::vector<std::string>{"default:stone"});
  EXPECT_EQ(ore->clust_scarcity, 5000);
  EXPECT_EQ(ore->clust_num_ores, 10);
  EXPECT_EQ(ore->clust_size, 5);
  EXPECT_EQ(ore->y_min, -59);
  EXPECT_EQ(ore->y_max, -10);
}

TEST(Quartz, CrystalsBlocksPillarsAndChiseledQuartz) {
  QuartzWorld w;
  struct Case {
    std::vector<std::string> rows;
    const char* item;
    const char* result;
  } cases[] = {
      {{"XX", "XX"}, "quartz:quartz_crystal", "quartz:block"},
      {{"X", "X"}, "quartz:block", "quartz:pillar 2"},
      {{"X", "X"}, "stairs:slab_quartzblock", "quartz:chiseled 2"},
      {{"XXX"}, "quartz:block", "stairs:slab_quartzblock 6"},
      {{"X..", "XX.", "XXX"}, "quartz:block", "stairs:stair_quartzblock 8"},
      {{"XXX"}, "quartz:pillar", "stairs:slab_quartzstair 6"},
      {{"X..", "XX.", "XXX"}, "quartz:pillar", ""},
  };
  // The comparison includes the count, as in "quartz:pillar 2". The last case expects an empty
  // string, as the pillar has no stair recipe.
  for (const auto& c : cases) EXPECT_EQ(w.craft(c.rows, c.item), c.result) << c.item << " → " << c.result;
}

TEST(Quartz, ShapesGetTheirOwnGroupCopiesAndTheBlockKeepsItsGroups) {
  QuartzWorld w;
  const qv::Registry& reg = w.ts->registry();
  // Written out again because the constant in init.cpp has internal linkage; a change of groups
  // there must be repeated here.
  const qv::Groups block{{"snappy", 1}, {"bendy", 2}, {"cracky", 1}, {"level", 2}};
  EXPECT_EQ(reg.node_def("quartz:block")->groups, block);
  EXPECT_EQ(reg.node_def("quartz:pillar")->groups, block);
  // The expected shape groups start as copies of the block's, and a slab carries both the stair
  // and the slab group.
  qv::Groups stair = block, slab = block;
  stair["stair"] = 1;
  slab["stair"] = 1;
  slab["slab"] = 1;
  EXPECT_EQ(reg.node_def("stairs:stair_quartzblock")->groups, stair);
  EXPECT_EQ(reg.node_def("stairs:slab_quartzblock")->groups, slab);
  EXPECT_EQ(reg.node_def("stairs:slab_quartzstair")->groups, slab);
  EXPECT_EQ(reg.node_def("stairs:slab_quartzstair")->description, "Quartz Pillar slab");
  EXPECT_EQ(reg.node_def("stairs:stair_quartzblock")->description, "Quartz stair");
  EXPECT_FALSE(reg.node_def("stairs:stair_quartzstair"));
  EXPECT_EQ(reg.node_def("quartz:pillar")->paramtype2, "facedir");
}

}  // namespace
}  // namespace ashenvael::quartz
