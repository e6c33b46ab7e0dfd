// The rocks, soils and worked blocks, their craft items, recipes, cooking chain and stairs.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/duskrock/duskrock.h"
#include "games/Fernholt/mods/duskrock/module.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::duskrock {

namespace {

using qv::Groups;
using qv::NodeDef;
namespace d = default_;

// Tag that the node table stores per row; sounds_of turns it into a real sound set only when the
// node is registered.
enum class Sounds { Stone, Dirt, DirtQuiet, Sand, Gravel, Leaves };

// Each listed tag returns inside the switch, so the line after it is reached only by a value
// outside the enum. Give a new tag its own case, or it ends up with the general default set.
qv::NodeSounds sounds_of(Sounds s) {
  switch (s) {
    case Sounds::Stone: return d::node_sound_stone_defaults();
    case Sounds::Dirt: return d::node_sound_dirt_defaults();
    case Sounds::DirtQuiet: return d::node_sound_dirt_defaults({{"footstep", {"", 1.0f}}});
    case Sounds::Sand: return d::node_sound_sand_defaults();
    case Sounds::Gravel: return d::node_sound_gravel_defaults();
    case Sounds::Leaves: return d::node_sound_leaves_defaults();
  }
  return d::node_sound_defaults();
}

// Builds a drop capped at one item, so a dig yields either the rare item or the other one, not
// both. The rare entry is listed first with its rarity and the plain entry follows without one.
// Gneiss, for example, lists its cobble with rarity 3 and then itself.
qv::Drop one_of(const char* rare, int rarity, const char* otherwise) {
  qv::Drop drop;
  drop.max_items = 1;
  drop.items = {{.items = {rare}, .rarity = rarity}, {.items = {otherwise}}};
  return drop;
}

// One node to register; register_nodes copies the columns into a NodeDef. The last two columns may
// be left out, but paramtype2 comes before paramtype, so a row that needs only paramtype must
// still fill the earlier one, as the dry leaves row does.
struct NodeRow {
  const char* name;
  const char* description;
  Groups groups;
  qv::Drop drop;  // unset: itself
  Sounds sounds;
  // Passed on as is_ground_content.
  bool ground;
  std::vector<qv::Tile> tiles;  // empty: the image named after the node
  const char* paramtype2 = "";
  const char* paramtype = "";
};

// Gives six tiles for a block whose faces differ: four show the base under plaster, turned
// differently, the fifth is the bare base and the sixth is plain chalk. The parentheses keep the
// transform on the plaster image, so the base below it is not turned. Both users set facedir, so
// the block can be placed facing different ways.
std::vector<qv::Tile> plastered(const char* base) {
  const std::string b = base;
  return {b + "^(duskrock_plaster.png^[transform1)", b + "^(duskrock_plaster.png^[transform3)",
          b + "^duskrock_plaster.png", b + "^(duskrock_plaster.png^[transform2)", b, "duskrock_chalk.png"};
}

// Builds a fresh table on each call, so the caller may change its copy. Drops of four match the
// two-by-two recipes in shaped_rows: chalk breaks into 4 powder and 4 powder make one chalk again,
// and mud, silt and straw bales go round the same way. Change a drop count and its recipe
// together, or digging and crafting will gain or lose material.
std::vector<NodeRow> node_rows() {
  const Groups c3{{"cracky", 3}}, c2{{"cracky", 2}}, cc2{{"crumbly", 2}, {"cracky", 2}};
  return {
      {"duskrock:adobe", "Adobe", {{"crumbly", 3}}, {}, Sounds::Sand, true, {}},
      {"duskrock:basalt", "Basalt", c3, "duskrock:basalt_cobble", Sounds::Stone, true, {}},
      {"duskrock:basalt_cobble", "Basalt Cobble", c3, {}, Sounds::Stone, true, {}},
      {"duskrock:chalk", "Chalk", cc2, "duskrock:chalk_powder 4", Sounds::Stone, true, {}},
      {"duskrock:cobble_with_plaster", "Cobblestone with Plaster", c3, {}, Sounds::Stone, false,
       plastered("default_cobble.png"), "facedir"},
      {"duskrock:stonebrick_with_plaster", "Stone Brick with Plaster", c3, {}, Sounds::Stone, false,
       plastered("default_stone_brick.png"), "facedir"},
      {"duskrock:desert_stone_with_iron", "Desert Iron Ore", c3, "default:iron_lump", Sounds::Stone, true,
       {"default_desert_stone.png^default_mineral_iron.png"}},
      {"duskrock:darkdirt", "Dark Dirt", {{"crumbly", 2}}, {}, Sounds::Dirt, false, {}},
      {"duskrock:dry_leaves", "Dry Leaves", {{"snappy", 3}, {"flammable", 2}}, {}, Sounds::Leaves, false, {}, "",
       "light"},
      {"duskrock:gneiss", "Gneiss", c3, one_of("duskrock:gneiss_cobble", 3, "duskrock:gneiss"), Sounds::Stone, true, {}},
      {"duskrock:gneiss_cobble", "Gneiss Cobble", c3, {}, Sounds::Stone, false, {}},
      {"duskrock:mud", "Mud", {{"crumbly", 3}}, "duskrock:mud_lump 4", Sounds::DirtQuiet, true,
       {"duskrock_mud_up.png", "duskrock_mud.png"}},
      {"duskrock:ors", "Old Red Sandstone", cc2, "duskrock:ors_cobble", Sounds::Stone, true, {}},
      {"duskrock:ors_cobble", "Old Red Sandstone Cobble", cc2, {}, Sounds::Stone, false, {}},
      {"duskrock:shale", "Shale", cc2, {}, Sounds::Stone, true,
       {"duskrock_shale.png", "duskrock_shale.png", "duskrock_shale_side.png"}},
      {"duskrock:schist", "Schist", c3, {}, Sounds::Stone, true, {}},
      {"duskrock:silt", "Silt", {{"crumbly", 3}}, "duskrock:silt_lump 4", Sounds::DirtQuiet, true, {}},
      {"duskrock:slate", "Slate", c2, "duskrock:slate_cobble", Sounds::Stone, true,
       {"duskrock_slate.png", "duskrock_slate.png", "duskrock_slate_side.png"}},
      {"duskrock:slate_cobble", "Slate Cobble", c2, {}, Sounds::Stone, false, {}},
      {"duskrock:slate_tile", "Slate Tile", c2, {}, Sounds::Stone, false, {}},
      {"duskrock:straw_bale", "Straw Bale", {{"snappy", 2}, {"flammable", 2}}, "farming:straw 4", Sounds::Leaves,
       false, {}},
      {"duskrock:tuff", "Tuff", {{"cracky", 3}, {"stone", 1}}, one_of("duskrock:tuff", 3, "duskrock:tuff_rubble"),
       Sounds::Stone, true, {}},
      {"duskrock:tuff_bricks", "Tuff Bricks", c2, {}, Sounds::Stone, false, {}},
      {"duskrock:tuff_rubble", "Tuff Rubble", {{"crumbly", 2}, {"falling_node", 1}}, {}, Sounds::Gravel, true, {}},
      {"duskrock:rhyolitic_tuff", "Rhyolitic Tuff", {{"cracky", 3}, {"stone", 1}},
       one_of("duskrock:rhyolitic_tuff", 3, "duskrock:rhyolitic_tuff_rubble"), Sounds::Stone, true, {}},
      {"duskrock:rhyolitic_tuff_bricks", "Rhyolitic Tuff Bricks", c2, {}, Sounds::Stone, false, {}},
      {"duskrock:old_tuff_bricks", "Old Tuff Bricks", c3, {}, Sounds::Stone, false, {}},
      {"duskrock:rhyolitic_tuff_rubble", "Rhyolitic Tuff Rubble", {{"crumbly", 2}, {"falling_node", 1}}, {},
       Sounds::Gravel, true, {}},
  };
}

// Swaps the mod prefix for the image prefix: "duskrock:mud" gives "duskrock_mud.png". A name
// without a colon is used whole, because find returns npos and adding one wraps to zero.
std::string image_of(const std::string& name) { return "duskrock_" + name.substr(name.find(':') + 1) + ".png"; }

// A craft item needs no image column, since its inventory image is derived from its name by
// image_of.
struct CraftItemRow {
  const char* name;
  const char* description;
};
constexpr CraftItemRow kCraftItems[] = {
    {"duskrock:chalk_powder", "Chalk Powder"},
    {"duskrock:mud_lump", "Mud Lump"},
    {"duskrock:silt_lump", "Silt Lump"},
    {"duskrock:iron_stick", "Iron Stick"},
};

// A shaped recipe; the output string may carry a count, as in "duskrock:adobe 4", and each inner
// vector is one row of the grid.
struct ShapedRow {
  const char* output;
  std::vector<std::vector<std::string>> rows;
};

// The two-by-two grid of a single item, used for packing four pieces into a block.
std::vector<std::vector<std::string>> square(const std::string& item) { return {{item, item}, {item, item}}; }

// Mud and silt each appear twice, once mixed from other materials and once packed from their own
// lumps; the inputs differ, so the recipes do not compete. For tuff and rhyolitic tuff the
// position in the grid matters: gneiss lies on one diagonal and the other stone on the opposite
// one.
std::vector<ShapedRow> shaped_rows() {
  return {
      {"duskrock:adobe 4", {{"default:sand", "default:sand"}, {"default:clay_lump", "farming:straw"}}},
      {"duskrock:basalt_cobble 4", {{"default:cobble", "default:cobble"}, {"default:coal_lump", "default:coal_lump"}}},
      {"duskrock:cobble_with_plaster 2",
       {{"duskrock:chalk_powder", "default:cobble"}, {"duskrock:chalk_powder", "default:cobble"}}},
      {"duskrock:stonebrick_with_plaster 2",
       {{"duskrock:chalk_powder", "default:stonebrick"}, {"duskrock:chalk_powder", "default:stonebrick"}}},
      {"duskrock:darkdirt 4", {{"default:dirt", "default:dirt"}, {"default:gravel", "default:gravel"}}},
      {"duskrock:mud 3", {{"default:dirt", "default:dirt"}, {"default:clay_lump", "duskrock:silt_lump"}}},
      {"duskrock:mud", square("duskrock:mud_lump")},
      {"duskrock:ors 4", {{"default:sandstone", "default:sandstone"}, {"default:iron_lump", "default:sandstone"}}},
      {"duskrock:silt 3", {{"default:sand", "default:sand"}, {"default:clay_lump", "default:clay_lump"}}},
      {"duskrock:silt", square("duskrock:silt_lump")},
      {"duskrock:slate_tile 2", square("duskrock:slate_cobble")},
      {"duskrock:straw_bale", square("farming:straw")},
      {"duskrock:iron_stick 4", {{"default:steel_ingot"}}},
      {"duskrock:chalk", square("duskrock:chalk_powder")},
      {"duskrock:tuff 2", {{"duskrock:gneiss", "default:stone"}, {"default:stone", "duskrock:gneiss"}}},
      {"duskrock:tuff_bricks", square("duskrock:tuff")},
      {"duskrock:rhyolitic_tuff 2",
       {{"duskrock:gneiss", "default:desert_stone"}, {"default:desert_stone", "duskrock:gneiss"}}},
      {"duskrock:rhyolitic_tuff_bricks", square("duskrock:rhyolitic_tuff")},
  };
}

struct CookRow {
  const char* input;
  const char* output;
};
// The first four rows form a chain, each output being the next input, so mud needs four firings to
// become gneiss. The cobble and rubble rows turn broken rock back into its solid form. Old tuff
// bricks fire to plain tuff, not to bricks, so four aged bricks are needed for one new brick
// through the two-by-two recipe.
constexpr CookRow kCooking[] = {
    {"duskrock:mud", "duskrock:shale"},
    {"duskrock:shale", "duskrock:slate"},
    {"duskrock:slate", "duskrock:schist"},
    {"duskrock:schist", "duskrock:gneiss"},
    {"duskrock:basalt_cobble", "duskrock:basalt"},
    {"duskrock:gneiss_cobble", "duskrock:gneiss"},
    {"duskrock:ors_cobble", "duskrock:ors"},
    {"duskrock:slate_cobble", "duskrock:slate"},
    {"default:desert_stone", "duskrock:ors_cobble"},
    {"default:leaves", "duskrock:dry_leaves"},
    {"duskrock:tuff_rubble", "duskrock:tuff"},
    {"duskrock:old_tuff_bricks", "duskrock:tuff"},
    {"duskrock:rhyolitic_tuff_rubble", "duskrock:rhyolitic_tuff"},
};

// Each name must already be registered when register_stair_list runs, including straw, which
// belongs to another mod. One missing name stops the start.
constexpr const char* kStairList[] = {
    "duskrock:basalt",         "duskrock:basalt_cobble", "duskrock:gneiss",   "duskrock:gneiss_cobble",
    "duskrock:old_tuff_bricks", "duskrock:ors",          "duskrock:ors_cobble", "duskrock:rhyolitic_tuff",
    "duskrock:rhyolitic_tuff_bricks", "duskrock:schist", "duskrock:shale",    "duskrock:slate",
    "duskrock:slate_cobble",   "duskrock:slate_tile",    "duskrock:straw_bale", "duskrock:tuff",
    "duskrock:tuff_bricks",    "farming:straw",
};

}  // namespace

// The part after the colon names everything: "farming:straw" gives "straw", hence the alias
// "duskrock:stair_straw" for "stairs:stair_duskrock_straw". Two nodes from different mods that
// share this part would therefore claim the same stair names.
bool register_stairs(qv::Server& server, const std::string& node) {
  const qv::NodeDef* def = server.registry().node_def(node);
  if (!def) {
    server.log().error("Error: " + node + " is not registered");
    return false;
  }
  const std::string sub = node.substr(node.find(':') + 1);
  stairs::register_stair_and_slab(server, "duskrock_" + sub, node, def->groups, def->tiles,
                                  def->description + " Stair", def->description + " Slab", def->sounds);
  // The stairs mod registers the shapes under its own prefix; these aliases let them be named with
  // this mod's prefix as well.
  server.registry().register_alias("duskrock:stair_" + sub, "stairs:stair_duskrock_" + sub);
  server.registry().register_alias("duskrock:slab_" + sub, "stairs:slab_duskrock_" + sub);
  return true;
}

void register_nodes(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (NodeRow& r : node_rows()) {
    NodeDef def{.description = r.description, .groups = r.groups, .sounds = sounds_of(r.sounds),
                .tiles = r.tiles.empty() ? std::vector<qv::Tile>{image_of(r.name)} : r.tiles,
                .paramtype = r.paramtype, .paramtype2 = r.paramtype2, .is_ground_content = r.ground, .drop = r.drop};
    // A failed registration is logged and the loop goes on with the next row. If the failed node
    // is also in kStairList, register_stair_list later finds it missing and the start stops there.
    if (auto res = reg.register_node(r.name, std::move(def)); !res) ctx.server().log().error("duskrock: " + res.error);
  }
  reg.register_alias("duskrock:straw", "farming:straw");
}

// Stops at the first failure. Stairs made before it stay registered, but init then asks for
// shutdown and registers no items or recipes.
bool register_stair_list(qv::ModContext& ctx) {
  for (const char* node : kStairList)
    if (!register_stairs(ctx.server(), node)) return false;
  return true;
}

// Runs after the nodes and stairs, and registers the craft items before the recipes that use them.
// Each recipe is recorded under the name of the loading mod.
void register_items_and_recipes(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const CraftItemRow& r : kCraftItems)
    reg.register_craftitem(r.name, {.description = r.description, .inventory_image = image_of(r.name)});
  qv::CraftRegistry& crafts = ctx.server().crafts();
  // The rows can be moved out because the table is a temporary built for this loop; the output is
  // a separate member and stays intact.
  for (ShapedRow& r : shaped_rows())
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = r.output, .recipe = std::move(r.rows)},
                          ctx.mod_name());
  for (const CookRow& r : kCooking)
    crafts.register_craft({.type = qv::CraftType::Cooking, .output = r.output, .input = r.input}, ctx.mod_name());
}

}  // namespace fernholt::duskrock
