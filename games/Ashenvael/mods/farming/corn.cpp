// Corn: planted from the corn itself, eight stages (the last three drawn larger), corn on the
// cob and the ethanol bottle that burns as fuel.
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

// Registers corn's eight stages, its three items and their recipes through the catalogue helpers.
// Corn is food, planting item and ingredient at once: it cooks into a cob or goes into a bottle of
// ethanol, which serves as fuel.
void init_corn(qv::ModContext& ctx) {
  // Drops begin at stage 7, with one certain corn and single ones at 1 in 2 and 1 in 3. Stage 8
  // lists two certain and two further pairs at 1 in 2.
  catalogue::register_stages(
      ctx, {.crop = "corn",
            .stages = 8,
            .rows = {
                {.first = 1, .last = 2},
                {.first = 3, .last = 5, .waving = true},
                {.first = 6, .last = 6, .waving = true, .scale = 1.45f},
                {.first = 7, .last = 7, .waving = true, .sunlight = false, .scale = 1.45f,
                 .drops = {{"farming:corn"}, {"farming:corn", 2}, {"farming:corn", 3}}},
                {.first = 8, .last = 8, .waving = true, .sunlight = false, .scale = 1.45f,
                 .drops = {{"farming:corn 2"}, {"farming:corn 2", 2}, {"farming:corn 2", 2}}},
            }});
  catalogue::register_items(ctx, {
      {.name = "farming:corn", .description = "Corn", .image = "farming_corn.png", .eat = 3, .plants = "farming:corn_1"},
      {.name = "farming:corn_cob", .description = "Corn on the Cob", .image = "farming_corn_cob.png", .eat = 5},
      {.name = "farming:bottle_ethanol", .description = "Bottle of Ethanol", .image = "farming_bottle_ethanol.png"},
  });
  const std::string c = "farming:corn";
  // Ethanol takes five corn and a glass bottle, and the fuel's replacement gives that bottle back.
  catalogue::register_crafts(ctx, {
      {.type = qv::CraftType::Cooking, .output = "farming:corn_cob", .input = c, .cooktime = 10},
      {.output = "farming:bottle_ethanol", .recipe = {{"vessels:glass_bottle", c, c}, {c, c, c}}},
      {.type = qv::CraftType::Fuel, .input = "farming:bottle_ethanol", .burntime = 240,
       .replacements = {{"farming:bottle_ethanol", "vessels:glass_bottle"}}},
  });
}

}  // namespace ashenvael::farming
