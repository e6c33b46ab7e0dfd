// Fernholt's inventory mod `braxinventory`: the recipe-browser and potion books, the page shim
// other mods show inventory pages through, the return to the armour page and the three bags.
//
// Start-up order: the modules `functions`, `potions`, `brewing` and `guides` (the books), then
// the shim, the "main" return handler, the bags with their recipes and the books' recipes.
//
// The shim (`set_inventory_formspec`) shows a page at once as the form "custom"; it never changes
// the form the engine opens on the inventory key. The "main" return looks at every form: input
// holding the field "main" shows the player's armour page as the form "armor" and lets the other
// handlers see the same input.
#pragma once

#include <string>

#include "engine/server/server.h"

namespace fernholt::braxinventory {

inline constexpr const char* kCustomForm = "custom";
inline constexpr const char* kArmorForm = "armor";

// One row of the bag catalogue; `slots` is the bag's group `bagslots`.
struct BagDef {
  const char* name;
  const char* description;
  const char* image;
  int slots;
  bool forbidden = false;
};
inline constexpr BagDef kBags[] = {
    {.name = "braxinventory:small", .description = "Small Bag", .image = "bags_small.png", .slots = 8},
    {.name = "braxinventory:medium", .description = "Medium Bag", .image = "bags_medium.png", .slots = 16},
    {.name = "braxinventory:large", .description = "Large Bag", .image = "bags_large.png", .slots = 24,
     .forbidden = true},
};

void init(qv::ModContext& ctx);

// ---- inventory_plus ----
// Shows `formspec` to the player at once under the form name "custom", replacing an open form.
void set_inventory_formspec(qv::Server& server, qv::ObjectHandle player, const std::string& formspec);

// ---- module slots, run in this order at start-up ----
void register_functions(qv::ModContext& ctx);
void register_potions(qv::ModContext& ctx);
void register_brewing(qv::ModContext& ctx);
void register_guides(qv::ModContext& ctx);
// The recipes of the books, registered after the bags'.
void register_book_recipes(qv::ModContext& ctx);

// ---- parts of the start-up ----
void register_main_return(qv::ModContext& ctx);
void register_bags(qv::ModContext& ctx);

}  // namespace fernholt::braxinventory
