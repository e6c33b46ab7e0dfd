// Potato: planted from the potato itself, four stages, and the baked potato.
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

// The potato is food, crop and seed in one item: its plants field points at the first stage, and
// stages 3 and 4 drop the same item.
void init_potato(qv::ModContext& ctx) {
  // The second number of a drop is its rarity. Stage 4 yields 2 potatoes, and when the rarer entry
  // also hits, 2 + 3 = 5, so no dig gives 3 or 4.
  catalogue::register_stages(
      ctx, {.crop = "potato",
            .stages = 4,
            .rows = {
                {.first = 1, .last = 2, .waving = true},
                {.first = 3, .last = 3, .waving = true, .drops = {{"farming:potato"}, {"farming:potato", 3}}},
                {.first = 4, .last = 4, .waving = true, .drops = {{"farming:potato 2"}, {"farming:potato 3", 2}}},
            }});
  catalogue::register_items(ctx, {
      {.name = "farming:potato", .description = "Potato", .image = "farming_potato.png", .eat = 1,
       .plants = "farming:potato_1"},
      {.name = "farming:baked_potato", .description = "Baked Potato", .image = "farming_baked_potato.png", .eat = 6},
  });
  catalogue::register_crafts(ctx, {{.type = qv::CraftType::Cooking, .output = "farming:baked_potato",
                                    .input = "farming:potato", .cooktime = 10}});
}

}  // namespace ashenvael::farming
