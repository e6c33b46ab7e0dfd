// Carrot: planted from the carrot itself, eight stages, and the golden carrot.
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

// Registers the carrot's growth stages, its two foods and the golden carrot recipe through the
// shared catalogue helpers. Eating and planting belong to one item, farming:carrot, whose planted
// stage must match the first stage name built from the crop name.
void init_carrot(qv::ModContext& ctx) {
  // Stages 1 to 6 drop nothing. Stage 7 lists one certain carrot and two more at 1 in 3.
  catalogue::register_stages(
      ctx, {.crop = "carrot",
            .stages = 8,
            .rows = {
                {.first = 1, .last = 4},
                {.first = 5, .last = 6, .waving = true},
                {.first = 7, .last = 7, .waving = true, .drops = {{"farming:carrot"}, {"farming:carrot 2", 3}}},
                {.first = 8, .last = 8, .waving = true, .drops = {{"farming:carrot 2"}, {"farming:carrot 3", 2}}},
            }});
  catalogue::register_items(ctx, {
      {.name = "farming:carrot", .description = "Carrot", .image = "farming_carrot.png", .eat = 4,
       .plants = "farming:carrot_1"},
      {.name = "farming:carrot_gold", .description = "Golden Carrot", .image = "farming_carrot_gold.png", .eat = 6},
  });
  const std::string g = "default:gold_lump";
  catalogue::register_crafts(ctx, {{.output = "farming:carrot_gold",
                                    .recipe = {{"", g, ""}, {g, "farming:carrot", g}, {"", g, ""}}}});
}

}  // namespace ashenvael::farming
