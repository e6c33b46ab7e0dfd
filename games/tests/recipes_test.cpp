// Every recipe of both games, loaded as players get them in each of their setting modes, can be
// made from its own ingredients: a recipe refused or dropped at load, one that no grid matches or
// one that another recipe with the same ingredients hides fails by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "builtin/game/server_layer.h"
#include "engine/core/text.h"
#include "games/Ashenvael/game.h"
#include "games/Fernholt/game.h"
#include "testing/test_server.h"

namespace {

struct Mode {
  const char* name;
  qv::GameSpec (*spec)();
  std::vector<std::pair<std::string, std::string>> settings;
  bool everything = false;  // every setting-gated mod of the game is on
};

qv::GameSpec ashenvael_spec() { return ashenvael::game_spec(ashenvael::default_games_root()); }
qv::GameSpec fernholt_spec() { return fernholt::game_spec(fernholt::default_games_root()); }

// Recipes whose ingredients are, cell for cell, those of another recipe registered later, which
// wins: both games' catalogues give them so.
constexpr const char* kHidden[] = {
    "braxblocks:leafroof_dark",       // 2 × 2 default:leaves: braxclothes:feltthread from 4 group:leaves
    "braxblocks:leafroof_mallorn",    // 2 × 2 mallorn leaves, also group:leaves
    "braxclothes:cloak_hobbit_grey",  // the same 2 × 3 grey flax as braxclothes:cloak_elven
};

bool listed(std::span<const char* const> names, const std::string& output) {
  const std::string item = output.substr(0, output.find(' '));
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return item == n; });
}

// The item an "unknown item 'X'" report names; "" for other reports.
std::string unknown_item(const std::string& line) {
  const std::string mark = "unknown item '";
  const size_t at = line.find(mark);
  if (at == std::string::npos) return "";
  const size_t from = at + mark.size();
  return line.substr(from, line.find('\'', from) - from);
}

// What finalize says of a recipe it refused or dropped.
bool reports_a_recipe(const std::string& line) {
  for (const char* what : {"refused a recipe", "in a recipe for", "as recipe output", "bad recipe output"})
    if (line.find(what) != std::string::npos) return true;
  return false;
}

// An item of every group a "group:a,b" ingredient names (the first registered by name), or the
// item itself.
std::string representative(const qv::Registry& reg, const std::string& ingredient) {
  if (!qv::starts_with(ingredient, "group:")) return reg.resolve_alias(ingredient);
  const std::vector<std::string> groups = qv::split(ingredient.substr(6), ',', false);
  std::vector<std::string> names;
  for (const qv::ItemDef* d : reg.all_items())
    if (!d->name.empty() && std::all_of(groups.begin(), groups.end(),
                                        [&](const std::string& g) { return reg.get_item_group(d->name, g) != 0; }))
      names.push_back(d->name);
  return names.empty() ? "" : *std::min_element(names.begin(), names.end());
}

// The 3×3 grid a player fills for the recipe: a shaped recipe's rows from the top left, a
// shapeless recipe's ingredients in the first slots.
std::vector<qv::ItemStack> grid_for(const qv::Registry& reg, const qv::CraftRecipeInfo& r) {
  std::vector<qv::ItemStack> grid(9);
  for (size_t i = 0; i < r.items.size(); ++i) {
    if (qv::trim(r.items[i]).empty()) continue;
    const size_t slot = r.width == 0 ? i : (i / r.width) * 3 + i % r.width;
    if (slot < grid.size()) grid[slot] = qv::ItemStack(representative(reg, std::string(qv::trim(r.items[i]))));
  }
  return grid;
}

TEST(GameRecipes, EveryRecipeOfBothGamesCraftsFromItsOwnIngredients) {
  // A game's fullest mode first: a recipe dropped in another mode for an item of a mod that mode
  // leaves out (`kez_mode`, `enable_tnt`) is the setting's doing.
  const Mode modes[] = {
      {"Ashenvael with kez_mode and enable_tnt", ashenvael_spec, {{"kez_mode", "true"}, {"enable_tnt", "true"}}, true},
      {"Ashenvael without kez_mode", ashenvael_spec, {{"kez_mode", "false"}}},
      {"Fernholt", fernholt_spec, {}, true},
  };
  std::set<std::string> in_full_game;
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    qv::testing::TestServer ts(mode.spec(),
                               {.builtin_layer = qv::builtin::server_layer_modules(), .settings = mode.settings});
    if (mode.everything) {
      in_full_game.clear();
      for (const qv::ItemDef* d : ts->registry().all_items()) in_full_game.insert(d->name);
    }
    for (const std::string& line : ts.log_lines()) {
      if (!mode.everything && in_full_game.count(unknown_item(line))) continue;
      EXPECT_FALSE(reports_a_recipe(line)) << line;
    }
    const qv::Registry& reg = ts->registry();
    const qv::CraftRegistry& crafts = ts->crafts();
    int checked = 0;
    for (const qv::ItemDef* item : reg.all_items()) {
      if (item->name.empty()) continue;
      for (const qv::CraftRecipeInfo& r : crafts.get_all_craft_recipes(item->name)) {
        if (r.type == "toolrepair" || r.method == "fuel") continue;  // no output of their own to make
        if (listed(kHidden, r.output)) continue;
        const std::string what = r.type + " recipe for '" + r.output + "'";
        std::vector<qv::ItemStack> grid = grid_for(reg, r);
        if (std::any_of(r.items.begin(), r.items.end(), [&](const std::string& i) {
              return !qv::trim(i).empty() && representative(reg, std::string(qv::trim(i))).empty();
            })) {
          ADD_FAILURE() << what << ": a group ingredient no item belongs to";
          continue;
        }
        const bool cooking = r.method == "cooking";
        if (cooking) grid.resize(1);
        const qv::CraftResult res = crafts.get_craft_result(
            reg, cooking ? qv::CraftMethod::Cooking : qv::CraftMethod::Normal, cooking ? 1 : 3, grid);
        ++checked;
        if (!res.ok) {
          ADD_FAILURE() << what << ": no recipe matches its ingredients";
        } else if (res.output.to_string() != r.output) {
          ADD_FAILURE() << what << ": its ingredients make '" << res.output.to_string() << "'";
        }
      }
    }
    EXPECT_GT(checked, 100);
  }
}

}  // namespace
