// The three bags and their recipes; each bag is made from the one below it.
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

// Registers each row of `kBags` as a tool whose `bagslots` group carries its slot count, then adds
// the three shaped recipes. A refused registration is logged and the loop goes on to the next bag.
// Empty strings in the recipe rows keep the top ingredient in the middle column.
void register_bags(qv::ModContext& ctx) {
  for (const BagDef& b : kBags) {
    qv::ItemDef def{.description = b.description, .inventory_image = b.image, .groups = {{"bagslots", b.slots}}};
    // Only the large bag gets this group, which the craft, cooking and protection rows of `guides`
    // refuse.
    if (b.forbidden) def.groups["forbidden"] = 1;
    if (auto r = ctx.registry().register_tool(b.name, std::move(def)); !r)
      ctx.server().log().error("braxinventory: " + r.error);
  }
  const std::string wood = "group:wood";
  const std::vector<std::string> woods = {wood, wood, wood};
  auto shaped = [&](const char* output, std::vector<std::vector<std::string>> rows) {
    ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped, .output = output, .recipe = std::move(rows)},
                                         ctx.mod_name());
  };
  shaped("braxinventory:small", {{"", "group:stick", ""}, woods, woods});
  shaped("braxinventory:medium", {{"", "group:stick", ""}, {wood, "braxinventory:small", wood}, woods});
  shaped("braxinventory:large", {{"", "default:steel_ingot", ""}, {wood, "braxinventory:medium", wood}, woods});
}

}  // namespace fernholt::braxinventory
