// The dyes both games share: fifteen colours, each in the group `dye` and its colour's group,
// made from flowers of that colour (where the game has one), from coal (black) or by mixing two dyes.
#include "builtin/game/dye.h"

#include <algorithm>

#include "engine/craft/craft.h"
#include "engine/server/server.h"

namespace qv::builtin::dye {

// The name is the key the rest is built from: "red" gives the item "dye:red", the image
// "dye_red.png" and the flower group "color_red". Changing one therefore also affects the aliases
// and mixes below, which spell the item names out.
const DyeColour kDyeColours[15] = {
    {.name = "white", .description = "White Dye", .group = "basecolor_white"},
    {.name = "grey", .description = "Grey Dye", .group = "basecolor_grey"},
    {.name = "black", .description = "Black Dye", .group = "basecolor_black"},
    {.name = "red", .description = "Red Dye", .group = "basecolor_red"},
    {.name = "yellow", .description = "Yellow Dye", .group = "basecolor_yellow"},
    {.name = "green", .description = "Green Dye", .group = "basecolor_green"},
    {.name = "cyan", .description = "Cyan Dye", .group = "basecolor_cyan"},
    {.name = "blue", .description = "Blue Dye", .group = "basecolor_blue"},
    {.name = "magenta", .description = "Magenta Dye", .group = "basecolor_magenta"},
    {.name = "orange", .description = "Orange Dye", .group = "excolor_orange"},
    {.name = "violet", .description = "Violet Dye", .group = "excolor_violet"},
    {.name = "brown", .description = "Brown Dye", .group = "unicolor_dark_orange"},
    {.name = "dark_green", .description = "Dark Green Dye", .group = "unicolor_dark_green"},
    {.name = "dark_grey", .description = "Dark Grey Dye", .group = "unicolor_darkgrey"},
    {.name = "pink", .description = "Pink Dye", .group = "unicolor_light_red"},
};

namespace {

// Maps an old item name to the one registered now, so that content using the old name still
// resolves.
struct Alias {
  const char* old_name;
  const char* name;
};
constexpr Alias kAliases[] = {
    {"dye:dark_orange", "dye:brown"},
    {"dye:darkgrey", "dye:dark_grey"},
    {"dye:light_red", "dye:pink"},
};

// Two dyes mixed give two of a third.
struct Mix {
  const char* a;
  const char* b;
  const char* result;
};
// Results can be ingredients again: yellow and blue give green, and green with blue gives cyan.
// White, red, yellow, blue, orange and violet are no result here, so within these recipes they
// come from flowers alone.
constexpr Mix kMixes[] = {
    {"dye:white", "dye:black", "dye:grey"},       {"dye:yellow", "dye:blue", "dye:green"},
    {"dye:green", "dye:blue", "dye:cyan"},        {"dye:red", "dye:blue", "dye:magenta"},
    {"dye:red", "dye:white", "dye:pink"},         {"dye:orange", "dye:black", "dye:brown"},
    {"dye:green", "dye:black", "dye:dark_green"}, {"dye:grey", "dye:black", "dye:dark_grey"},
};

// The yields are appended to the item name after a space, forming output strings such as "dye:red
// 4".
constexpr int kDyesPerFlower = 4;
constexpr int kDyesPerCoal = 4;

// Registers a recipe whose ingredients may lie anywhere in the grid, under the name of the calling
// mod.
void shapeless(ModContext& ctx, std::string output, std::vector<std::string> items) {
  ctx.server().crafts().register_craft(
      {.type = CraftType::Shapeless, .output = std::move(output), .items = std::move(items)}, ctx.mod_name());
}

// A flower recipe for each colour some flower of the game has; the flowers' mods load after this
// one, so their colours are looked at once every mod has registered.
void register_flower_recipes(Server& s, const std::string& mod) {
  const Registry& reg = s.registry();
  for (const DyeColour& c : kDyeColours) {
    // Flowers are matched by "color_" and the dye's name, not by the dye's own colour group: red
    // looks for "color_red", although the dye itself is in "basecolor_red".
    const std::string colour = std::string("color_") + c.name;
    const auto items = reg.all_items();
    // One item has to be in both groups. Without such an item the colour is skipped, since its
    // recipe would ask for an ingredient that does not exist.
    if (std::none_of(items.begin(), items.end(), [&](const ItemDef* d) {
          return reg.get_item_group(d->name, "flower") != 0 && reg.get_item_group(d->name, colour) != 0;
        }))
      continue;
    // The comma joins two groups in a single ingredient, so "group:flower,color_red" is one red
    // flower and gives "dye:red 4".
    s.crafts().register_craft({.type = CraftType::Shapeless,
                               .output = std::string("dye:") + c.name + " " + std::to_string(kDyesPerFlower),
                               .items = {"group:flower," + colour}},
                              mod);
  }
}

}  // namespace

// Items, aliases, the coal recipe and the mixes are registered at once; only the flower recipes
// wait for the late registration event, when flowers from other mods can be found.
void register_dyes(ModContext& ctx) {
  Registry& reg = ctx.registry();
  for (const DyeColour& c : kDyeColours) {
    const std::string name = std::string("dye:") + c.name;
    reg.register_craftitem(name, {.description = c.description,
                                  .inventory_image = std::string("dye_") + c.name + ".png",
                                  .groups = {{"dye", 1}, {c.group, 1}}});
  }
  // The handler receives just the server when it runs, so the mod name is captured by copy for the
  // recipes registered then.
  ctx.on(ctx.server().events().on_registration_late,
         [mod = ctx.mod_name()](Server& s) { register_flower_recipes(s, mod); });
  for (const Alias& a : kAliases) reg.register_alias(a.old_name, a.name);
  shapeless(ctx, "dye:black " + std::to_string(kDyesPerCoal), {"default:coal_lump"});
  // Two dyes go in and two come out, so red and white give "dye:pink 2" and mixing neither gains
  // nor loses dye.
  for (const Mix& m : kMixes) shapeless(ctx, std::string(m.result) + " 2", {m.a, m.b});
}

}  // namespace qv::builtin::dye
