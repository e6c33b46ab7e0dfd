// Wool blocks by colour, their dye recipes and aliases.
#include "builtin/game/wool.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/wool/wool.h"

namespace ashenvael::wool {

namespace {

using Colour = qv::builtin::wool::WoolColour;

// In registration order; the recipes follow the same order.
constexpr Colour kColours[] = {
    {.name = "white", .word = "White", .dye_group = "basecolor_white"},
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
    // Sheep come in these colours too, so shearing never drops an unknown item.
    {.name = "brown", .word = "Brown", .dye_group = "unicolor_dark_orange"},
    {.name = "dark_green", .word = "Dark Green", .dye_group = "unicolor_dark_green"},
    {.name = "dark_grey", .word = "Dark Grey", .dye_group = "unicolor_darkgrey"},
    {.name = "pink", .word = "Pink", .dye_group = "unicolor_light_red"},
};

}  // namespace

// Takes every colour through the shared wool helpers: `dark_green`, for instance, becomes the node
// `wool:dark_green`, with a recipe keyed to the dye group `unicolor_dark_green`. A new colour
// needs only a new row in kColours.
void init(qv::ModContext& ctx) {
  namespace shared = qv::builtin::wool;
  qv::Registry& reg = ctx.registry();
  // Fetched once; all the colours share the same sound set.
  const qv::NodeSounds sounds = default_::node_sound_defaults();
  // A loop of its own, so that every wool node exists before the first recipe is registered.
  // Merging it with the next loop would interleave nodes and recipes and change the registration
  // order.
  for (const Colour& c : kColours) reg.register_node(std::string("wool:") + c.name, shared::wool_block(c, sounds, false));
  for (const Colour& c : kColours) shared::register_dye_recipe(ctx.server(), c);
  // Last, once the nodes that the old names lead to are registered, such as `wool:blue` for
  // `wool:dark_blue`.
  shared::register_wool_aliases(reg);
}

}  // namespace ashenvael::wool
