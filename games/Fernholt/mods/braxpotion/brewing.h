// The brewers of `braxpotion`: the recipe registries of the brewer ("brew") and the potion
// brewer ("potionbrew"), their lookup, and the pieces both machines use.
//
// A recipe key is the input item names sorted and joined by "/" (an empty slot gives an empty
// name). Recipes given while mods load are stored once every mod has loaded, through the final
// alias table; a later recipe with the same key replaces the earlier one.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace fernholt::braxpotion {

struct MachineRecipe {
  double time = 60;                   // burning ticks a product needs
  std::map<std::string, int> input;   // item name → count taken per product
  qv::ItemStack output;
};
struct RecipeType {
  std::string description;
  int input_size = 1, output_size = 1;
  std::map<std::string, MachineRecipe> recipes;  // by recipe key
};
struct BrewRegistry {
  std::map<std::string, RecipeType> types;  // "cooking" is the engine's cooking recipes
};
struct RecipeData {
  std::vector<std::string> input;  // item strings
  std::string output;
  double time = 60;
};
struct BrewRecipes {
  BrewRegistry registry;
  std::vector<RecipeData> pending;
};
struct PotionRecipes {
  BrewRegistry registry;
  std::vector<RecipeData> pending;
};

struct BrewResult {
  double time = 0;
  std::vector<qv::ItemStack> new_input;  // the inputs after one product
  qv::ItemStack output;
};

std::string recipe_key(std::vector<std::string> names);
void register_brew_recipe(qv::Server& server, RecipeData data);
void register_potionbrew_recipe(qv::Server& server, RecipeData data);
void register_recipe(BrewRegistry& reg, qv::Server& server, const std::string& type, const RecipeData& data);
std::optional<BrewResult> get_recipe(BrewRegistry& reg, qv::Server& server, const std::string& type,
                                     const std::vector<qv::ItemStack>& stacks);

// The machines' dig check: only with "src", "dst" and "fuel" empty, else a chat line to the digger.
bool can_dig(qv::Server& server, qv::Vec3s pos, qv::ObjectHandle digger);
// Swaps the node to `name` keeping rotation and metadata; answers the name.
std::string swap_node(qv::Server& server, qv::Vec3s pos, const std::string& name);

struct PipeSegment {
  float f, h1, h2;
  bool disc;
};
// The boxes of stacked pipe rings and discs; horizontal lays them along x.
std::vector<qv::Box> make_pipe(const std::vector<PipeSegment>& segments, bool horizontal);

void register_brewing(qv::ModContext& ctx);

}  // namespace fernholt::braxpotion
