// Wheat: seed, eight stages, straw, flour and bread.
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

using catalogue::Entry;

// Hands the whole crop over at load time as tables: the catalogue helpers take the seed, the
// stages, the items and the recipes, and only straw is registered directly as a node. The parts
// are tied together by name alone. The seed grows into farming:wheat_1, and the stage drops and
// recipes use the item names registered further down, so a renamed item has to change in each of
// these places.
void init_wheat(qv::ModContext& ctx) {
  catalogue::register_seed(ctx, "farming:seed_wheat", "Wheat Seed", "farming_wheat_seed.png", "farming:wheat_1");
  // A row covers the stages from first to last, both included, and the rows run from 1 to 8
  // without gap or overlap, so they have to change together with .stages. Stages 1 to 4 list no
  // drops.
  catalogue::register_stages(
      ctx, {.crop = "wheat",
            .stages = 8,
            .rows = {
                {.first = 1, .last = 2},
                {.first = 3, .last = 4, .waving = true},
                {.first = 5, .last = 5, .waving = true, .drops = {{"farming:wheat", 2}, {"farming:seed_wheat", 2}}},
                {.first = 6, .last = 6, .waving = true, .drops = {{"farming:wheat", 2}, {"farming:seed_wheat"}}},
                {.first = 7,
                 .last = 7,
                 .waving = true,
                 .drops = {{"farming:wheat"}, {"farming:wheat", 3}, {"farming:seed_wheat"}, {"farming:seed_wheat", 3}}},
                {.first = 8,
                 .last = 8,
                 .waving = true,
                 .sunlight = false,
                 .drops = {{"farming:wheat"}, {"farming:wheat", 2}, {"farming:seed_wheat"}, {"farming:seed_wheat", 2}}},
            }});
  catalogue::register_items(ctx, {
                                     {.name = "farming:wheat", .description = "Wheat", .image = "farming_wheat.png"},
                                     {.name = "farming:flour", .description = "Flour", .image = "farming_flour.png"},
                                     {.name = "farming:bread", .description = "Bread", .image = "farming_bread.png", .eat = 5},
                                 });
  // The flammable rating of 4 puts straw in the fire mod's fuel set, which takes any rating from 1
  // up.
  ctx.registry().register_node("farming:straw", {.description = "Straw",
                                                 .groups = {{"snappy", 3}, {"flammable", 4}},
                                                 .sounds = default_::node_sound_leaves_defaults(),
                                                 .tiles = {"farming_straw.png"},
                                                 .is_ground_content = false});
  const std::string w = "farming:wheat";
  // Straw converts both ways without gain or loss: 9 wheat make 3 straw, and each straw gives 3
  // wheat back. Changing one side alone would create or destroy wheat. A loaf costs 4 wheat, by
  // way of one flour.
  catalogue::register_crafts(
      ctx, {
               {.output = "farming:straw 3", .recipe = {{w, w, w}, {w, w, w}, {w, w, w}}},
               {.output = "farming:wheat 3", .recipe = {{"farming:straw"}}},
               {.type = qv::CraftType::Shapeless, .output = "farming:flour", .items = {w, w, w, w}},
               {.type = qv::CraftType::Cooking, .output = "farming:bread", .input = "farming:flour", .cooktime = 15},
           });
}

}  // namespace ashenvael::farming
