// Wool colour by colour: the block, its stair and slab, its dye recipe; then the old names.
#include "games/Fernholt/mods/wool/wool.h"

#include "builtin/game/wool.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::wool {

namespace {

using Colour = qv::builtin::wool::WoolColour;

// In registration order.
constexpr Colour kColours[] = {
    {.name = "white", .word = "White", .dye_group = nullptr},
    {.name = "grey", .word = "Grey", .dye_group = "basecolor_grey"},
    {.name = "black", .word = "Black", .dye_group = "basecolor_black"},
    {.name = "red", .word = "Red", .dye_group = "basecolor_red"},
    {.name = "yellow", .word = "Yellow", .dye_group = "basecolor_yellow"},
    {.name = "green", .word = "Green", .dye_group = "basecolor_green"},
    {.name = "cyan", .word = "Cyan", .dye_group = "basecolor_cyan"},
    {.name = "blue", .word = "Blue", .dye_group = "basecolor_blue"},
    {.name = "magenta", .word = "Magenta", .dye_group = "basecolor_magenta"},
    {.name = "orange", .word = "Orange", .dye_group = "excolor_orange"},
    {.name = "violet", .word = "Violet", .dye_group = "excolor_violet"},
    {.name = "brown", .word = "Brown", .dye_group = "unicolor_dark_orange"},
    {.name = "pink", .word = "Pink", .dye_group = "unicolor_light_red"},
    {.name = "dark_grey", .word = "Dark Grey", .dye_group = "unicolor_darkgrey"},
    {.name = "dark_green", .word = "Dark Green", .dye_group = "unicolor_dark_green"},
};

}  // namespace

// Works through the colour table in order, and each pass registers the block before the stair,
// slab and dye recipe that go with it. The stairs mod has to be loaded first, because every pass
// calls into it.
void init(qv::ModContext& ctx) {
  namespace shared = qv::builtin::wool;
  qv::Server& server = ctx.server();
  // These groups leave out "wool", so a stair or slab doesn't count as wool in the dye recipes: a
  // red slab with blue dye crafts nothing.
  const qv::Groups piece_groups{{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
  for (const Colour& c : kColours) {
    const std::string name = std::string("wool:") + c.name;
    ctx.registry().register_node(name, shared::wool_block(c, default_::node_sound_defaults(), true));
    // The piece name joins "wool" and the colour with no separator, but the texture name has an
    // underscore. For dark_green that gives "stairs:stair_wooldark_green" and
    // "wool_dark_green.png". The pieces take wood sounds, unlike the block.
    stairs::register_stair_and_slab(server, std::string("wool") + c.name, name, piece_groups,
                                    {std::string("wool_") + c.name + ".png"}, std::string(c.word) + " Wool Stair",
                                    std::string(c.word) + " Wool Slab", default_::node_sound_wood_defaults());
    // White gets here too, with a null dye_group; the tests expect white dye to make no wool.
    shared::register_dye_recipe(server, c);
  }
  // Runs once after the loop, when alias targets such as "wool:yellow" are already registered.
  shared::register_wool_aliases(ctx.registry());
}

}  // namespace fernholt::wool
