// Wool blocks by colour, their dye recipes and aliases.
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/wool/wool.h"

namespace ashenvael::wool {

namespace {

struct Colour {
  const char* name;       // "wool:" + name
  const char* word;       // "<word> Wool"
  const char* dye_group;  // with `dye`, the dye that gives this colour
};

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

struct Alias {
  const char* old_name;
  const char* name;
};
constexpr Alias kAliases[] = {{"wool:dark_blue", "wool:blue"}, {"wool:gold", "wool:yellow"}};

}  // namespace

void init(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  const qv::NodeSounds sounds = default_::node_sound_defaults();
  for (const Colour& c : kColours) {
    const std::string name = std::string("wool:") + c.name;
    reg.register_node(
        name, {.description = std::string(c.word) + " Wool",
               .groups = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 3}, {"wool", 1}},
               .sounds = sounds,
               .tiles = {std::string("wool_") + c.name + ".png"},
               .is_ground_content = false});
  }
  for (const Colour& c : kColours)
    ctx.server().crafts().register_craft({.type = qv::CraftType::Shapeless,
                                          .output = std::string("wool:") + c.name,
                                          .items = {std::string("group:dye,") + c.dye_group, "group:wool"}},
                                         ctx.mod_name());
  for (const Alias& a : kAliases) reg.register_alias(a.old_name, a.name);
}

}  // namespace ashenvael::wool
