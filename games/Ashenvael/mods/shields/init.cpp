// The shield catalogue and its recipes.
#include "games/Ashenvael/mods/shields/shields.h"

namespace ashenvael::shields {

namespace {

// Registers seven shields as tools from one constant table. init walks the table once from top to
// bottom, turns the numbers of a row into armour groups and prefixes its name with the mod's name.
// A row with a recipe also gets a shaped craft, while a row without one is kept out of the
// creative inventory. The enhanced recipes and the aliases spell out full registered names, so
// renaming a row means changing those strings too.
struct Shield {
  const char* name;
  const char* description;
  double protection, use, heal = 0;
  // Rows of the recipe, "" empty; none for the admin's shield.
  std::vector<std::vector<std::string>> recipe = {};
};

// Defined above kShields because the table copies these strings while it is built, and objects of
// one source file are initialised in order of definition.
const std::string kWood = "group:wood", kCactus = "default:cactus", kSteel = "default:steel_ingot",
                  kBronze = "default:bronze_ingot";

// Plain shields take seven of their material (3 + 3 + 1); enhanced ones set a plain shield among
// four steel ingots.
const Shield kShields[] = {
    {.name = "shield_wood", .description = "Wooden Shield", .protection = 5, .use = 2000,
     .recipe = {{kWood, kWood, kWood}, {kWood, kWood, kWood}, {"", kWood, ""}}},
    {.name = "shield_cactus", .description = "Cactus Shield", .protection = 5, .use = 1000,
     .recipe = {{kCactus, kCactus, kCactus}, {kCactus, kCactus, kCactus}, {"", kCactus, ""}}},
    {.name = "shield_wood_enhanced", .description = "Enhanced Wood Shield", .protection = 8, .use = 1000,
     .recipe = {{"", kSteel, ""}, {kSteel, "shields:shield_wood", kSteel}, {"", kSteel, ""}}},
    {.name = "shield_cactus_enhanced", .description = "Enhanced Cactus Shield", .protection = 8, .use = 1000,
     .recipe = {{"", kSteel, ""}, {kSteel, "shields:shield_cactus", kSteel}, {"", kSteel, ""}}},
    {.name = "shield_steel", .description = "Steel Shield", .protection = 10, .use = 500,
     .recipe = {{kSteel, kSteel, kSteel}, {kSteel, kSteel, kSteel}, {"", kSteel, ""}}},
    {.name = "shield_bronze", .description = "Bronze Shield", .protection = 10, .use = 250, .heal = 6,
     .recipe = {{kBronze, kBronze, kBronze}, {kBronze, kBronze, kBronze}, {"", kBronze, ""}}},
    {.name = "shield_admin", .description = "Admin Shield", .protection = 1000, .use = 0},
};

}  // namespace

void init(qv::ModContext& ctx) {
  for (const Shield& s : kShields) {
    const std::string name = std::string("shields:") + s.name;
    // For example, shield_bronze gets armor_shield 10, armor_use 250 and armor_heal 6.
    qv::Groups groups{{"armor_shield", s.protection}, {"armor_use", s.use}, {"armor_heal", s.heal}};
    // Must come before the groups are moved into the tool definition below.
    if (s.recipe.empty()) groups["not_in_creative_inventory"] = 1;
    ctx.registry().register_tool(name, {.description = s.description,
                                        .inventory_image = std::string("shields_inv_") + s.name + ".png",
                                        .groups = std::move(groups)});
    if (!s.recipe.empty())
      ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped, .output = name, .recipe = s.recipe},
                                           ctx.mod_name());
  }
  // Older names of the enhanced shields.
  ctx.registry().register_alias("shields:shield_enhanced_cactus", "shields:shield_cactus_enhanced");
  ctx.registry().register_alias("shields:shield_enhanced_wood", "shields:shield_wood_enhanced");
}

}  // namespace ashenvael::shields
