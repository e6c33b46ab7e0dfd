// Cotton: seed, eight stages, and white wool from four cotton.
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

// Describes cotton as data for the catalogue helpers: the seed plants farming:cotton_1, the stage
// table sets looks and drops, and the crafts turn the harvest into wool. Growth is not set up
// here; it is left to the registry walk that init subscribes to.
void init_cotton(qv::ModContext& ctx) {
  catalogue::register_seed(ctx, "farming:seed_cotton", "Cotton Seed", "farming_cotton_seed.png", "farming:cotton_1");
  // The rows cover stages 1 to 8 without a gap: 1-2, 3-4, then one row each for 5, 6, 7 and 8.
  catalogue::register_stages(
      ctx, {.crop = "cotton",
            .stages = 8,
            .rows = {
                {.first = 1, .last = 2},
                {.first = 3, .last = 4, .waving = true},
                {.first = 5, .last = 5, .waving = true, .drops = {{"farming:seed_cotton"}}},
                {.first = 6, .last = 6, .waving = true, .sunlight = false,
                 .drops = {{"farming:cotton"}, {"farming:cotton", 2}}},
                {.first = 7, .last = 7, .waving = true, .sunlight = false,
                 .drops = {{"farming:cotton"}, {"farming:cotton", 2}, {"farming:seed_cotton"}, {"farming:seed_cotton", 2}}},
                {.first = 8, .last = 8, .waving = true, .sunlight = false,
                 .drops = {{"farming:string"}, {"farming:string", 2}, {"farming:string", 3},
                           {"farming:seed_cotton"}, {"farming:seed_cotton", 2}, {"farming:seed_cotton", 3}}},
            }});
  catalogue::register_items(ctx, {{.name = "farming:cotton", .description = "Cotton", .image = "farming_cotton.png"}});
  // Stage 8 and the wool recipe both name farming:string, so they rely on this alias to reach the
  // cotton item registered above.
  ctx.registry().register_alias("farming:string", "farming:cotton");
  const std::string s = "farming:string";
  catalogue::register_crafts(ctx, {{.output = "wool:white", .recipe = {{s, s}, {s, s}}}});
}

}  // namespace ashenvael::farming
