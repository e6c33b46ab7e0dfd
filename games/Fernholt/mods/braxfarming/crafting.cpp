// The crops' recipes: two seeds from one harvest, the cooked forms, nine old melon slices into a melon.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxfarming/braxfarming.h"

namespace fernholt::braxfarming {

namespace {

struct SeedRecipe {
  const char* harvest;
  const char* seed;
};
constexpr SeedRecipe kSeeds[] = {
    {"athelas", "athelas_seed"},   {"barley", "barley_seed"}, {"berries", "berries_seed"},
    {"cabbage", "cabbage_seed"},   {"corn", "corn_seed"},     {"melon", "melon_seed"},
    {"pipeweed", "pipeweed_seed"}, {"potato", "potato_seed"}, {"tomatoes", "tomatoes_seed"},
    {"turnips", "turnips_seed"},
};
constexpr const char* kCooked[] = {"barley", "pipeweed", "potato", "tomatoes", "turnips"};

}  // namespace

void register_recipes(qv::ModContext& ctx) {
  qv::CraftRegistry& crafts = ctx.server().crafts();
  const std::string& mod = ctx.mod_name();
  const std::string p = "braxfarming:";
  for (const SeedRecipe& s : kSeeds)
    crafts.register_craft({.type = qv::CraftType::Shapeless, .output = p + s.seed + " 2", .items = {p + s.harvest}},
                          mod);
  for (const char* c : kCooked)
    crafts.register_craft({.type = qv::CraftType::Cooking, .output = p + c + "_cooked", .input = p + c, .cooktime = 15},
                          mod);
  // Slices of older worlds load as melons; through that alias the nine slices of the grid are nine
  // melons, which make one.
  ctx.registry().register_alias(p + "melon_slice", p + "melon");
  crafts.register_craft(
      {.type = qv::CraftType::Shaped,
       .output = p + "melon",
       .recipe = std::vector<std::vector<std::string>>(3, std::vector<std::string>(3, p + "melon_slice"))},
      mod);
}

}  // namespace fernholt::braxfarming
