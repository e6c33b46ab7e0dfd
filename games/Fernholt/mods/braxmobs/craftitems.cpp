// Meat, pork, the spider's poison and the two dirty clothes, with their cooking and washing.
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

namespace {

struct CraftItemRow {
  const char* name;
  const char* description;
  const char* image;
  std::optional<int> food;  // eaten with this food value; unset: not edible
  int stack_max = 99;
};

// Raw meat has no food value and so must be cooked before it can be eaten, while raw pork already
// gives 4 and cooking doubles it to 8. The poison's -15 is a set value too, so it counts as
// edible. The dirty clothes stack to 1 and are drawn as tinted pictures of the midgewater ones.
const CraftItemRow kItems[] = {
    {.name = "braxmobs:meat_raw", .description = "Raw Meat", .image = "braxmobs_meat_raw.png"},
    {.name = "braxmobs:meat", .description = "Cooked Meat", .image = "braxmobs_meat.png", .food = 4},
    {.name = "braxmobs:pork_raw", .description = "Raw Porkchop", .image = "mobs_pork_raw.png", .food = 4},
    {.name = "braxmobs:pork_cooked", .description = "Cooked Porkchop", .image = "mobs_pork_cooked.png", .food = 8},
    {.name = "braxmobs:spiderpoison", .description = "Spider Poison", .image = "braxmobs_spiderpoison.png",
     .food = -15},
    {.name = "braxmobs:dirty_shirt", .description = "Dirty Jacket",
     .image = "braxclothes_inv_jacket_midgewater.png^[colorize:#935d3675", .stack_max = 1},
    {.name = "braxmobs:dirty_trousers", .description = "Dirty Trousers",
     .image = "braxclothes_inv_pants_midgewater.png^[colorize:#935d3675", .stack_max = 1},
};

// Pork sets its own cooking time of 5; meat keeps CraftDef's default. Washing is shapeless, so the
// bucket and garment may lie anywhere in the grid. The replacement hands back an empty bucket,
// which would otherwise be used up with the water.
const qv::CraftDef kCrafts[] = {
    {.type = qv::CraftType::Cooking, .output = "braxmobs:meat", .input = "braxmobs:meat_raw"},
    {.type = qv::CraftType::Cooking, .output = "braxmobs:pork_cooked", .input = "braxmobs:pork_raw", .cooktime = 5},
    {.type = qv::CraftType::Shapeless,
     .output = "braxclothes:jacket_midgewater",
     .items = {"bucket:bucket_water", "braxmobs:dirty_shirt"},
     .replacements = {{"bucket:bucket_water", "bucket:bucket_empty"}}},
    {.type = qv::CraftType::Shapeless,
     .output = "braxclothes:pants_midgewater",
     .items = {"bucket:bucket_water", "braxmobs:dirty_trousers"},
     .replacements = {{"bucket:bucket_water", "bucket:bucket_empty"}}},
};

}  // namespace

void init_craftitems(qv::ModContext& ctx) {
  for (const CraftItemRow& row : kItems) {
    qv::ItemDef def{.description = row.description, .inventory_image = row.image, .stack_max = row.stack_max};
    // Tests whether a value is present, not its size, so a food of 0 or below would still get the
    // eating handler.
    if (row.food) def.on_use = qv::builtin::item_eat(*row.food);
    ctx.registry().register_craftitem(row.name, std::move(def));
  }
  // Recipes go to the server's craft register rather than the item registry, under this mod's
  // name, once the items they use from this table exist.
  for (const qv::CraftDef& craft : kCrafts) ctx.server().crafts().register_craft(craft, ctx.mod_name());
}

}  // namespace fernholt::braxmobs
