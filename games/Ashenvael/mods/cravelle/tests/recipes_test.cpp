// Every recipe the furniture mod registers, crafted from its own grid; the short ones checked
// against the rest of the game's recipes.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/cravelle/tests/fixture.h"

namespace ashenvael::cravelle::test {
namespace {

// A registered item for a recipe cell: the item itself, or the first member of its group.
std::optional<std::string> stand_in(const qv::Registry& reg, const std::string& cell) {
  if (!cell.starts_with("group:")) return reg.is_known(cell) ? std::optional(cell) : std::nullopt;
  for (const qv::ItemDef* d : reg.all_items())
    if (!d->name.empty() && reg.matches(d->name, cell)) return d->name;
  return std::nullopt;
}

std::vector<std::string> furniture_outputs(const qv::Registry& reg) {
  std::vector<std::string> out;
  for (const qv::ItemDef* d : reg.all_items())
    if (d->name.starts_with("cravelle:") || d->name == kChessboard ||
        (d->mod_origin == "cravelle" && (d->name.starts_with("doors:") || d->name.starts_with("xpanes:"))))
      out.push_back(d->name);
  return out;
}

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
        if (!item) complete = false;
        grid[(i / static_cast<size_t>(r.width)) * 3 + i % static_cast<size_t>(r.width)] = qv::ItemStack(item.value_or(""));
      }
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
  EXPECT_GE(crafted, 40);
  EXPECT_LE(waiting, 6);
}

TEST(Recipes, CountsOfTheTables) {
  FurnitureWorld w;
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
