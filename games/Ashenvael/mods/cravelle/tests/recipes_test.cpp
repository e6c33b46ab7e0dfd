// Every recipe the furniture mod registers, crafted from its own grid; the short ones checked
// against the rest of the game's recipes; the gear's rupee paying in the whole game.
#include <gtest/gtest.h>

#include "games/Ashenvael/game.h"
#include "games/Ashenvael/mods/cravelle/tests/fixture.h"

namespace ashenvael::cravelle::test {
namespace {

// A registered item for a recipe cell: the item itself, or the first member of its group.
std::optional<std::string> stand_in(const qv::Registry& reg, const std::string& cell) {
  // A plain name is returned only if it is registered. An empty result tells the caller that this
  // world lacks the ingredient.
  if (!cell.starts_with("group:")) return reg.is_known(cell) ? std::optional(cell) : std::nullopt;
  // The first match in registry order wins. Nameless items are passed over because an empty name
  // would read as an empty cell in the grid.
  for (const qv::ItemDef* d : reg.all_items())
    if (!d->name.empty() && reg.matches(d->name, cell)) return d->name;
  return std::nullopt;
}

// Collects by name prefix, plus the chessboard. Names under the door and pane prefixes count only
// when this mod registered them, which keeps those mods' own items out.
std::vector<std::string> furniture_outputs(const qv::Registry& reg) {
  std::vector<std::string> out;
  for (const qv::ItemDef* d : reg.all_items())
    if (d->name.starts_with("cravelle:") || d->name == kChessboard ||
        (d->mod_origin == "cravelle" && (d->name.starts_with("doors:") || d->name.starts_with("xpanes:"))))
      out.push_back(d->name);
  return out;
}

// Rebuilds each shaped recipe as a player's 3 × 3 grid and crafts it. Because the output string is
// compared with its count, a grid that another recipe claims first shows up as a wrong result.
TEST(Recipes, EachIsCraftedFromItsOwnGrid) {
  FurnitureWorld w;
  int crafted = 0, waiting = 0;
  for (const std::string& output : furniture_outputs(w.reg())) {
    for (const qv::CraftRecipeInfo& r : w.server().crafts().get_all_craft_recipes(output)) {
      if (r.type != "shaped") continue;
      std::vector<qv::ItemStack> grid(9);
      bool complete = true;
      for (size_t i = 0; i < r.items.size(); ++i) {
        if (r.items[i].empty()) continue;
        const auto item = stand_in(w.reg(), r.items[i]);
        if (!item) {
          complete = false;
          // Only farming's items and the world details' bottles, which this world does not load.
          EXPECT_TRUE(r.items[i].starts_with("farming:") || r.items[i] == "group:vessel")
              << r.items[i] << " in the recipe of " << output;
        }
        grid[(i / static_cast<size_t>(r.width)) * 3 + i % static_cast<size_t>(r.width)] = qv::ItemStack(item.value_or(""));
      }
      // The skip comes after the whole recipe has been scanned, so each missing ingredient is
      // checked against the allowed ones, not just the first.
      if (!complete) {
        ++waiting;  // an ingredient of a mod this world does not load (farming's cotton, string, wheat)
        continue;
      }
      const auto result = w.server().crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid);
      EXPECT_TRUE(result.ok) << output;
      EXPECT_EQ(result.output.to_string(), r.output) << output;
      ++crafted;
    }
  }
  // The two bounds keep the loop from passing emptily: without them, finding no recipes or
  // skipping nearly all of them would still succeed.
  EXPECT_GE(crafted, 40);
  EXPECT_LE(waiting, 6);
}

// Pins the yields as literal values, where the previous test only compares the registry with
// itself. Layout matters as well as content: two red wool side by side give 2 cushions, but one
// above the other they give 4 curtains.
TEST(Recipes, CountsOfTheTables) {
  FurnitureWorld w;
  // Here `output` is only a label for failure messages; `result` is what gets compared, count
  // included.
  struct Case {
    const char* output;
    std::vector<std::string> grid;  // 3 × 3, row by row
    const char* result;
  } cases[] = {
      {"frame", {"default:stick", "default:stick", "default:stick", "default:stick", "default:paper", "default:stick",
                 "default:stick", "default:stick", "default:stick"}, "cravelle:frame"},
      {"half cabinets", {"cravelle:cabinet", "", "", "", "", "", "", "", ""}, "cravelle:cabinet_half 2"},
      {"cushions", {"wool:red", "wool:red", "", "", "", "", "", "", ""}, "cravelle:cushion 2"},
      {"curtains", {"wool:red", "", "", "wool:red", "", "", "", "", ""}, "cravelle:curtain_red 4"},
      {"stone path", {"stairs:slab_cobble", "", "stairs:slab_cobble", "", "stairs:slab_cobble", "",
                      "stairs:slab_cobble", "", "stairs:slab_cobble"}, "cravelle:stonepath 16"},
      {"stone tiles", {"default:cobble", "default:cobble", "", "default:cobble", "default:cobble", "", "", "", ""},
       "cravelle:stone_tile 2"},
      {"ender chest", {"", "default:obsidian", "", "default:obsidian", "default:chest", "default:obsidian", "",
                       "default:obsidian", ""}, "cravelle:enderchest"},
      {"work table", {"default:wood", "default:wood", "default:wood", "default:wood", "default:steel_ingot",
                      "default:wood", "", "", ""}, "cravelle:worktable"},
      {"glass panes", {"default:glass", "default:glass", "default:glass", "default:glass", "default:glass",
                       "default:glass", "", "", ""}, "xpanes:pane 16"},
  };
  for (const Case& c : cases) {
    std::vector<qv::ItemStack> grid;
    for (const std::string& cell : c.grid) grid.emplace_back(cell);
    const auto r = w.server().crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid);
    EXPECT_EQ(r.output.to_string(), c.result) << c.output;
  }
}

}  // namespace
}  // namespace ashenvael::cravelle::test

namespace ashenvael::cravelle::test {
namespace {

// Whether a recipe takes the shape `cells` (row-major, `width` wide, no empty cells).
bool takes(const qv::Registry& reg, const qv::CraftRecipeInfo& r, int width, const std::vector<std::string>& cells) {
  // Recipes of other methods cannot compete for a crafting grid, so they never count as a clash.
  if (r.method != "normal") return false;
  if (r.type == "shapeless") {
    if (r.items.size() != cells.size()) return false;
    // Each ingredient claims the first unclaimed cell that matches it, and a claimed cell cannot
    // serve twice. The grids passed in below each repeat a single item, so the order of claiming
    // cannot change the answer.
    std::vector<bool> used(cells.size());
    for (const std::string& want : r.items) {
      bool found = false;
      for (size_t i = 0; i < cells.size() && !found; ++i)
        if (!used[i] && reg.matches(cells[i], want)) used[i] = found = true;
      if (!found) return false;
    }
    return true;
  }
  // A shaped recipe must agree in width and in number of cells, so four cells of width 2 are
  // compared only with another 2 × 2 recipe.
  if (r.width != width || r.items.size() != cells.size()) return false;
  // The given shape has no gaps, so a recipe with an empty cell inside it cannot match. Group
  // ingredients go through the registry's matching, which lets a recipe for a whole group be found
  // as a clash.
  for (size_t i = 0; i < cells.size(); ++i)
    if (r.items[i].empty() || !reg.matches(cells[i], r.items[i])) return false;
  return true;
}

// The short recipes, in the whole game: each grid gives the furniture, and no other recipe of
// the game takes the same cells.
TEST(Recipes, TheShortOnesClashWithNothingInTheGame) {
  // Loads the full game instead of the furniture fixture, because the fixture lacks farming's
  // wheat and a clash could come from any mod.
  qv::testing::TestServer ts(ashenvael::game_spec(ashenvael::default_games_root()),
                             default_::test::world_options({.settings = {{"mg_name", "singlenode"}}}));
  const qv::Registry& reg = ts->registry();
  struct Case {
    int width;
    std::vector<std::string> cells;
    const char* output;
  } cases[] = {
      {1, {"default:torch"}, "cravelle:candle"},
      {3, {"farming:wheat", "farming:wheat", "farming:wheat"}, "cravelle:tatami"},
      {2, {"default:clay", "default:clay", "default:clay", "default:clay"}, "cravelle:hard_clay"},
      {2, {"default:ice", "default:ice", "default:ice", "default:ice"}, "cravelle:packed_ice"},
      {2, {"default:cobble", "default:cobble", "default:cobble", "default:cobble"}, "cravelle:stone_tile 2"},
  };
  for (const Case& c : cases) {
    std::vector<qv::ItemStack> grid(9);
    for (size_t i = 0; i < c.cells.size(); ++i)
      grid[(i / static_cast<size_t>(c.width)) * 3 + i % static_cast<size_t>(c.width)] = qv::ItemStack(c.cells[i]);
    EXPECT_EQ(ts->crafts().get_craft_result(reg, qv::CraftMethod::Normal, 3, grid).output.to_string(), c.output);
    // Drops the count, so "cravelle:stone_tile 2" becomes the bare name that the loop below
    // compares with.
    const std::string mine = qv::ItemStack::parse(c.output)->name;
    for (const qv::ItemDef* d : reg.all_items()) {
      // The furniture's own output is skipped, or its recipe would be reported as clashing with
      // itself.
      if (d->name.empty() || d->name == mine) continue;
      // The craft result above shows only which recipe wins. Going through every other item's
      // recipes also finds one that fits the same cells but lost.
      for (const qv::CraftRecipeInfo& r : ts->crafts().get_all_craft_recipes(d->name))
        EXPECT_FALSE(takes(reg, r, c.width, c.cells)) << c.output << " clashes with " << d->name;
    }
  }
}

// In the whole game with `kez_mode` the gear's rupee pays for an enchantment.
TEST(Enchanting, WithKezModeTheGearsRupeePays) {
  qv::testing::TestServer ts(ashenvael::game_spec(ashenvael::default_games_root()),
                             default_::test::world_options(
                                 {.settings = {{"mg_name", "singlenode"}, {"kez_mode", "true"}, {"time_speed", "0"}}}));
  ts.join("alice");
  ts.teleport("alice", {0.5f, 1, -2});
  // The floor is laid by hand under both the player and the table, so that alice stands within a
  // few nodes of it.
  for (int16_t x = -2; x <= 2; ++x)
    for (int16_t z = -3; z <= 2; ++z) ts->set_node({x, 0, z}, {"default:stone", 0, 0});
  ts->set_node({0, 1, 1}, {"cravelle:enchantment_table", 0, 0});
  qv::Inventory& inv = ts->map().meta({0, 1, 1})->inventory();
  // The pick is written straight into the list, past the put check; only the rupee takes the
  // player's route, as payment is what is tested here.
  inv.set_stack("tool", 0, qv::ItemStack("default:pick_steel"));
  auto& main = ts.player("alice").inventory();
  main.set_stack("main", 3, qv::ItemStack("quivratools:nyan_rupee", 1));
  ASSERT_TRUE(ts->inventory_move(ts.ref("alice"), qv::InventoryLocation::current_player(), "main", 3,
                                 qv::InventoryLocation::node({0, 1, 1}), "mese", 0, 0)
                  .ok);
  // The form name carries the table's position, which ties the pressed button to this node.
  ts.send_fields("alice", "nodemeta:0,1,1", {{"fast", "Efficiency"}});
  EXPECT_EQ(inv.get_stack("tool", 0).name, "default:enchanted_pick_steel_fast");
  EXPECT_EQ(inv.get_stack("tool", 0).get_description(ts->registry()), "Enchanted Steel Pick (Fast)");
  // The single rupee is used up, so the payment list must end empty.
  EXPECT_TRUE(inv.is_empty("mese"));
}

}  // namespace
}  // namespace ashenvael::cravelle::test
