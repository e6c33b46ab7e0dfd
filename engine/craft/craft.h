// Crafting recipes and the matcher: shaped, shapeless, cooking, fuel and tool repair, with group
// ingredients ("group:a,b") and replacements.
//
// Matching rules:
// - Shaped recipes (1..3 × 1..3) fit anywhere in the grid: the grid's occupied cells, trimmed to
//   their bounding box, must equal the recipe trimmed the same way. Recipes are never mirrored.
// - Shapeless recipes match when the occupied cells are exactly their ingredients, in any order.
// - Tool repair: exactly two stacks of one tool (group disable_repair absent) make one tool whose
//   remaining life is the two lives summed plus additional_wear × 65536 taken off the wear
//   (additional_wear -0.02 is a bonus); a result with no life left does not craft.
// - When several normal recipes fit, the one registered later wins. For cooking and fuel, a recipe
//   naming the item itself beats one naming a group; among equals the later wins.
// - Each occupied cell gives up one item. A cell whose item has a replacement and would become empty
//   holds the replacement; otherwise the replacement is answered in `replacements`.
//
// Registration refuses a malformed recipe with an error naming it (a shapeless one with rows or
// without ingredients, a shaped one without rows, ...); those refused while mods load are logged
// as errors at finalize.
//
// Phases: register while mods load; finalize(reg, log) resolves aliases, drops recipes naming
// unknown items (a warning with the mod), and builds the index. Lookups before finalize answer
// nothing. Lookups do not scan all recipes: shaped recipes are indexed by bounding-box size and
// every item name of their trimmed shape, shapeless ones by their sorted item names; recipes with a
// group ingredient sit in a short list per size (or per ingredient count).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/inventory/stack.h"

namespace qv {

enum class CraftMethod { Normal, Cooking, Fuel };
enum class CraftType { Shaped, Shapeless, Cooking, Fuel, ToolRepair };

constexpr float kDefaultCookTime = 3.0f;
constexpr float kDefaultBurnTime = 1.0f;

using CraftReplacements = std::vector<std::pair<std::string, std::string>>;  // ingredient → what stays

struct CraftDef {
  CraftType type = CraftType::Shaped;
  std::string output;                            // item string; fuel: none
  std::vector<std::vector<std::string>> recipe;  // shaped: rows of cells, "" = empty
  std::vector<std::string> items;                // shapeless ingredients
  std::string input;                             // cooking and fuel: the item or "group:x"
  float cooktime = kDefaultCookTime;
  float burntime = kDefaultBurnTime;
  float additional_wear = 0;  // tool repair
  CraftReplacements replacements;
  std::string mod_origin;  // set from the registry's current mod
};

struct CraftResult {
  bool ok = false;
  ItemStack output;                     // empty for fuel
  float time = 0;                       // cook time or burn time; 0 for normal crafting
  std::vector<ItemStack> decremented;   // the grid after crafting once
  std::vector<ItemStack> replacements;  // replacement items that found no room in their cell
};

// A recipe as recipe books show it.
struct CraftRecipeInfo {
  std::string method;              // "normal", "cooking", "fuel"
  std::string type;                // "shaped", "shapeless", "cooking", "fuel", "toolrepair"
  int width = 0;                   // 0 for shapeless, cooking and fuel
  std::vector<std::string> items;  // by grid slot (row-major, "" = empty)
  std::string output;
};

class CraftRegistry {
 public:
  CraftRegistry();
  ~CraftRegistry();
  CraftRegistry(const CraftRegistry&) = delete;
  CraftRegistry& operator=(const CraftRegistry&) = delete;

  RegResult register_craft(CraftDef def, std::string_view mod = "");
  // Removes every recipe with this output (item name); answers how many.
  int clear_craft_by_output(std::string_view output);
  // Removes the recipes of this type with these ingredients (recipe / items / input); answers how many.
  int clear_craft_by_recipe(const CraftDef& def);

  // Unknown names go to `unknown` when given, else to the log as warnings.
  void finalize(const Registry& reg, Log& log, UnknownNames* unknown = nullptr);
  bool finalized() const { return finalized_; }

  // width is the grid's width (items.size() / width rows). Cooking and fuel read the first stack.
  CraftResult get_craft_result(const Registry& reg, CraftMethod method, int width,
                               const std::vector<ItemStack>& items) const;
  // The burn time of one `item` by the fuel recipes registered so far, usable while mods load
  // (before finalize): a recipe naming the item itself beats one naming a group, among equals the
  // later wins; 0 when none fits. Names resolve through the registry's aliases.
  float fuel_burn_time_so_far(const Registry& reg, std::string_view item) const;
  // The recipe registered last for this output item, or nullopt.
  std::optional<CraftRecipeInfo> get_craft_recipe(std::string_view output) const;
  std::vector<CraftRecipeInfo> get_all_craft_recipes(std::string_view output) const;
  size_t size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool finalized_ = false;
};

}  // namespace qv
