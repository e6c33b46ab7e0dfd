// The glass bottle and its recipe (three bottles from three glass blocks in a V), the drinking
// glass that the potion mod gives its drawing action, and glass fragments that cook into glass.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/vessels/vessels.h"

namespace fernholt::vessels {

void init(qv::ModContext& ctx) {
  ctx.registry().register_craftitem(kGlassBottle, {.description = "Empty Glass Bottle",
                                                   .inventory_image = "vessels_glass_bottle.png",
                                                   .groups = {{"vessel", 1}}});
  const std::string glass = "default:glass";
  ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped,
                                        .output = std::string(kGlassBottle) + " 3",
                                        .recipe = {{glass, "", glass}, {"", glass, ""}}},
                                       ctx.mod_name());
  ctx.registry().register_craftitem("vessels:drinking_glass", {.description = "Drinking Glass (empty)",
                                                               .inventory_image = "vessels_drinking_glass_inv.png",
                                                               .groups = {{"vessel", 1}}});
  ctx.registry().register_craftitem("vessels:glass_fragments", {.description = "Pile of Glass Fragments",
                                                                .inventory_image = "vessels_glass_fragments.png"});
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Cooking, .output = glass, .input = "vessels:glass_fragments"}, ctx.mod_name());
  ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped, .output = "vessels:drinking_glass 14",
                                        .recipe = {{glass, "", glass}, {glass, "", glass}, {glass, glass, glass}}},
                                       ctx.mod_name());
}

}  // namespace fernholt::vessels
