// Melon: planted from slices; the last stage is the solid melon block, also crafted from slices.
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

// Wires the whole crop in three steps that are tied together by node and item names. The slice is
// registered as food that also plants farming:melon_1, the stage rows describe the eight nodes of
// the crop, and the recipes refer back to the slice and to farming:melon_8. Renaming the crop or
// changing its number of stages means changing those strings too.
void init_melon(qv::ModContext& ctx) {
  catalogue::register_items(ctx, {{.name = "farming:melon_slice", .description = "Melon Slice",
                                   .image = "farming_melon_slice.png", .eat = 2, .plants = "farming:melon_1"}});
  catalogue::register_stages(ctx, {.crop = "melon",
                                   .stages = 8,
                                   .rows = {
                                       {.first = 1, .last = 2},
                                       {.first = 3, .last = 5, .waving = true},
                                       {.first = 6, .last = 7, .sunlight = false},
                                       {.first = 8, .last = 8, .drops = {{"farming:melon_slice 9"}}},
                                   }},
                             [](int stage, qv::NodeDef& def) {
                               // Stages 1 to 7 leave def as they got it. For stage 8 the
                               // assignment replaces the whole definition, so a field not listed
                               // here takes its NodeDef default, and the drop has to be named
                               // again.
                               if (stage != 8) return;
                               // The ripe melon is a block like any other.
                               def = {.description = "Melon",
                                      .groups = {{"snappy", 1}, {"oddly_breakable_by_hand", 1}, {"flammable", 2},
                                                 {"plant", 1}},
                                      .sounds = default_::node_sound_wood_defaults(),
                                      .tiles = {"farming_melon_top.png", "farming_melon_top.png",
                                                "farming_melon_side.png"},
                                      .paramtype = "light",
                                      .drop = "farming:melon_slice 9"};
                             });
  const std::string s = "farming:melon_slice";
  // Nine slices make a block and a block gives nine slices, so converting back and forth loses
  // nothing. Keep both counts equal to the nine that digging gives.
  catalogue::register_crafts(ctx, {
      {.output = "farming:melon_8", .recipe = {{s, s, s}, {s, s, s}, {s, s, s}}},
      {.output = "farming:melon_slice 9", .recipe = {{"", "farming:melon_8", ""}}},
  });
}

}  // namespace ashenvael::farming
