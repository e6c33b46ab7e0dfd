// Sugar, cooked from papyrus; it has no plant of its own.
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

void init_sugar(qv::ModContext& ctx) {
  catalogue::register_items(ctx, {{.name = "farming:sugar", .description = "Sugar", .image = "farming_sugar.png"}});
  catalogue::register_crafts(ctx, {{.type = qv::CraftType::Cooking, .output = "farming:sugar 2",
                                    .input = "default:papyrus", .cooktime = 3}});
}

}  // namespace ashenvael::farming
