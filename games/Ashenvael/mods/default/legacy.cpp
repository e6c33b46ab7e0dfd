// Names and node forms of older versions of the game, kept so old worlds load: renamed nodes
// resolve through aliases, and torches saved as one wall-mounted node become the floor, wall
// or ceiling torch they show.
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

struct LegacyName {
  const char* old_name;
  const char* current;
};
constexpr LegacyName kLegacyNames[] = {
    {"default:grass", "default:grass_1"},          {"default:dry_grass", "default:dry_grass_1"},
    {"default:pinetree", "default:pine_tree"},     {"default:pinewood", "default:pine_wood"},
    {"default:pine_leaves", "default:pine_needles"}, {"default:mese_block", "default:mese"},
    {"default:steel_block", "default:steelblock"}, {"default:stone_bricks", "default:stonebrick"},
    {"default:cobblestone", "default:cobble"},     {"default:mossy_cobble", "default:mossycobble"},
    {"default:clay_block", "default:clay"},        {"default:torch_floor", "default:torch"},
    {"default:lava", "default:lava_source"},       {"default:water", "default:water_source"},
};

// Old torches kept their mounting in param2 only (0 ceiling, 1 floor, 2..5 walls).
void convert_torch(Server& server, Vec3s pos, const qv::NodeInfo& node) {
  const uint8_t mount = node.param2 & 7;
  if (mount == 1) return;
  server.set_node(pos, {mount == 0 ? "default:torch_ceiling" : "default:torch_wall", 0, node.param2});
}

}  // namespace

void init_legacy(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const LegacyName& n : kLegacyNames) reg.register_alias(n.old_name, n.current);
  ctx.server().register_block_load_handler({.name = "default:3dtorch",
                             .nodenames = {"default:torch"},
                             .action = [](Server& s, Vec3s pos, const qv::NodeInfo& node, float) {
                               convert_torch(s, pos, node);
                             }});
}

}  // namespace ashenvael::default_
