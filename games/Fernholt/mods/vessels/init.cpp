// The glass bottle and its recipe: three bottles from three glass blocks in a V.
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
}

}  // namespace fernholt::vessels
