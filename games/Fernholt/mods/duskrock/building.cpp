// Timber-framed ("reinforced") block families, medieval glass, chains, bars, grilles, a frame, a
// lamp, and connected walls of six cobbles and bricks, with their recipes.
#include <array>

#include "engine/core/text.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/duskrock/duskrock.h"
#include "games/Fernholt/mods/duskrock/module.h"

namespace fernholt::duskrock {

namespace {

using qv::NodeDef;
using qv::Tile;
namespace d = default_;

// A group instead of one item, so each member of the stick group fits these recipes.
constexpr const char* kStick = "group:stick";

// Keeps the number of images: one stays one. Used where each face takes the same overlay;
// six_faces is for overlays that differ by face.
std::vector<Tile> with_overlay(const std::vector<Tile>& tiles, const std::string& overlay) {
  std::vector<Tile> out = tiles;
  for (Tile& t : out) t.name += overlay;
  return out;
}

// Six faces (top, bottom, +x, -x, +z, -z): face i is image i, or the first image when there are
// fewer, with the face's overlay appended.
std::vector<Tile> six_faces(const std::vector<Tile>& tiles, const std::array<std::string, 6>& overlays) {
  std::vector<Tile> out;
  for (size_t i = 0; i < 6; ++i) {
    // Falls back to the first image, so the list must not be empty; register_reinforce turns away
    // an empty one before it gets here. With one image all six faces share it, and with three,
    // faces 3 to 5 use image 0.
    Tile t = i < tiles.size() ? tiles[i] : tiles[0];
    t.name += overlays[i];
    out.push_back(std::move(t));
  }
  return out;
}

// Writes the image names as a braced, quoted list for the log, such as {"a.png", "b.png"}; an
// empty list gives {}.
std::string printed(const std::vector<Tile>& tiles) {
  std::string out = "{";
  for (size_t i = 0; i < tiles.size(); ++i) out += (i ? ", \"" : "\"") + tiles[i].name + "\"";
  return out + "}";
}

// One row per shape of a family. register_reinforce walks the rows, so a new shape needs a row
// here and, unless the default wording fits, a case in reinforced_description.
struct ReinforcedKind {
  const char* suffix;      // after "reinforced_<T>"
  const char* facing;      // paramtype2
  // Takes the caller's plain images and returns those with the timber drawn over them.
  std::vector<Tile> (*images)(const std::vector<Tile>&);
  // Returns a list of recipes, each a list of rows, each row a list of items; c is the family's
  // craft item.
  std::vector<std::vector<std::vector<std::string>>> (*recipes)(const std::string& c);
};

std::vector<std::vector<std::vector<std::string>>> block_recipe(const std::string& c) {
  return {{{kStick, c, kStick}, {c, kStick, c}, {kStick, c, kStick}}};
}
// The two recipes mirror each other and make the same node, so the player may lay the diagonal
// either way.
std::vector<std::vector<std::vector<std::string>>> slope_recipes(const std::string& c) {
  return {{{c, c, kStick}, {c, kStick, c}, {kStick, c, c}}, {{kStick, c, c}, {c, kStick, c}, {c, c, kStick}}};
}
// Four craft items above and between five sticks, with the item in the middle of the lower rows
// replaced by a stick at the sides only.
std::vector<std::vector<std::vector<std::string>>> arrow_recipe(const std::string& c) {
  return {{{c, kStick, c}, {kStick, c, kStick}, {kStick, c, kStick}}};
}
std::vector<std::vector<std::vector<std::string>>> bars_recipe(const std::string& c) {
  return {{{kStick, c, kStick}, {kStick, c, kStick}, {kStick, c, kStick}}};
}

std::vector<Tile> block_images(const std::vector<Tile>& t) { return with_overlay(t, "^duskrock_reinforce.png"); }
std::vector<Tile> slope_images(const std::vector<Tile>& t) {
  // The first four faces get the right-hand brace and the two z faces the left-hand one.
  const std::string r = "^duskrock_reinforce_right.png", l = "^duskrock_reinforce_left.png";
  return six_faces(t, {r, r, r, r, l, l});
}
std::vector<Tile> arrow_images(const std::vector<Tile>& t) {
  // Top and bottom stay plain. The four sides show one arrow image in different quarter turns, and
  // the parentheses make each turn apply to the arrow alone and not to the tile beneath it.
  return six_faces(t, {"", "", "^(duskrock_reinforce_arrow.png^[transformR90)",
                       "^(duskrock_reinforce_arrow.png^[transformR270)",
                       "^(duskrock_reinforce_arrow.png^[transformR180)", "^duskrock_reinforce_arrow.png"});
}
std::vector<Tile> bars_images(const std::vector<Tile>& t) { return with_overlay(t, "^duskrock_reinforce_bars.png"); }

// The suffix is used for the node name, and again in reinforced_description to choose the wording,
// so the two must be changed together. Only the slope and the arrow can be turned; the others
// leave paramtype2 empty.
const ReinforcedKind kReinforcedKinds[] = {
    {"", "", block_images, block_recipe},
    {"_slope", "facedir", slope_images, slope_recipes},
    {"_arrow", "facedir", arrow_images, arrow_recipe},
    {"_bars", "", bars_images, bars_recipe},
};

std::string reinforced_description(const std::string& n, const std::string& suffix) {
  if (suffix == "_bars") return n + " Bars";
  if (suffix == "_slope") return "Reinforced " + n + " Slope";
  if (suffix == "_arrow") return "Reinforced " + n + " Arrow";
  // Reached by the plain block, whose suffix is empty, and by a suffix not handled above.
  return "Reinforced " + n;
}

// ---- glass and furniture ----

NodeDef glasslike(const char* description, const char* image, qv::Groups groups, qv::NodeSounds sounds,
                  bool image_in_hand) {
  NodeDef def{.description = description, .groups = std::move(groups), .sounds = std::move(sounds),
              .drawtype = "glasslike", .tiles = {image}, .paramtype = "light", .is_ground_content = false,
              .sunlight_propagates = true};
  // Otherwise both fields stay unset, as for the medieval glass.
  if (image_in_hand) def.inventory_image = def.wield_image = image;
  return def;
}

// Returns the definitions by value in the order they are registered, so the caller may move each
// one out.
std::vector<std::pair<const char*, NodeDef>> furniture() {
  const qv::Groups glass_groups{{"snappy", 2}, {"cracky", 3}, {"oddly_breakable_by_hand", 3}};
  const qv::Groups wooden{{"snappy", 1}, {"choppy", 2}};
  NodeDef glass = glasslike("Medieval Glass", "duskrock_glass.png", glass_groups, d::node_sound_glass_defaults(), false);
  glass.use_texture_alpha = "blend";
  // Copied after the alpha mode is set, so the glowing glass differs from the plain one only in
  // its description and light.
  NodeDef glow = glass;
  glow.description = "Medieval Glow Glass";
  // One step below the maximum light level, the same as the lamp.
  glow.light_source = d::kLightMax - 1;
  NodeDef chain{.description = "Chain", .inventory_image = "duskrock_chain.png", .wield_image = "duskrock_chain.png",
                .groups = {{"snappy", 1}, {"cracky", 2}, {"oddly_breakable_by_hand", 2}}, .drawtype = "signlike",
                .tiles = {"duskrock_chain.png"}, .paramtype = "light", .paramtype2 = "wallmounted",
                .walkable = false, .climbable = true, .is_ground_content = false,
                .selection_box = {.type = "wallmounted"}};
  NodeDef lamp{.description = "Lamp",
               .groups = {{"snappy", 2}, {"cracky", 3}, {"oddly_breakable_by_hand", 3}, {"flammable", 1}},
               .light_source = d::kLightMax - 1, .sounds = d::node_sound_glass_defaults(),
               .tiles = {"duskrock_lamp.png"}, .sunlight_propagates = true};
  const auto stone = d::node_sound_stone_defaults();
  return {
      {"duskrock:glass", glass},
      {"duskrock:glow_glass", glow},
      {"duskrock:chain", chain},
      {"duskrock:iron_bars", glasslike("Iron Bars", "duskrock_iron_bars.png", {{"cracky", 3}}, stone, true)},
      {"duskrock:iron_grille", glasslike("Iron Grille", "duskrock_iron_grille.png", {{"cracky", 3}}, stone, true)},
      {"duskrock:wood_bars", glasslike("Wooden Bars", "duskrock_wood_bars.png", wooden, stone, true)},
      {"duskrock:wood_grille", glasslike("Wooden Grille", "duskrock_wood_grille.png", wooden, stone, true)},
      {"duskrock:wood_frame", glasslike("Wooden Frame", "duskrock_wood_frame.png", wooden, stone, true)},
      {"duskrock:lamp", lamp},
  };
}

// The grille's pattern: the item in the middle of the top and bottom rows and at both ends of the
// middle row.
std::vector<std::vector<std::string>> grille(const std::string& bars) {
  return {{"", bars, ""}, {bars, "", bars}, {"", bars, ""}};
}
// Six items in two upright columns, with the middle column empty.
std::vector<std::vector<std::string>> side_columns(const std::string& item) {
  return {{item, "", item}, {item, "", item}, {item, "", item}};
}
// Four items at the corners around one in the middle; the frame and the lamp differ only in that
// middle item.
std::vector<std::vector<std::string>> corners_and_centre(const std::string& corner, const std::string& centre) {
  return {{corner, "", corner}, {"", centre, ""}, {corner, "", corner}};
}

// The output may end in a count, as in "duskrock:chain 2"; without one, the recipe makes a single
// item.
struct ShapedRecipe {
  const char* output;
  std::vector<std::vector<std::string>> rows;
};

// Glow glass and medieval glass turn into each other, but the torch is not returned on the way
// back. Grilles are made from four bars and yield three.
std::vector<ShapedRecipe> furniture_recipes() {
  const std::string glass = "default:glass", steel = "default:steel_ingot", iron = "duskrock:iron_stick";
  return {
      {"duskrock:glow_glass", {{"duskrock:glass"}, {"default:torch"}}},
      {"duskrock:glass", {{"duskrock:glow_glass"}}},
      {"duskrock:glass 8", {{glass, steel, glass}, {steel, glass, steel}, {glass, steel, glass}}},
      {"duskrock:chain 2", {{iron}, {iron}, {iron}}},
      {"duskrock:iron_bars 2", side_columns(iron)},
      {"duskrock:iron_grille 3", grille("duskrock:iron_bars")},
      {"duskrock:wood_bars 2", side_columns(kStick)},
      {"duskrock:wood_grille 3", grille("duskrock:wood_bars")},
      {"duskrock:wood_frame", corners_and_centre(kStick, glass)},
      {"duskrock:lamp", corners_and_centre(kStick, "default:torch")},
  };
}

// ---- walls ----

constexpr const char* kWallBases[] = {
    "duskrock:basalt_cobble", "duskrock:ors_cobble",     "duskrock:slate_cobble",
    "duskrock:tuff_bricks",   "duskrock:old_tuff_bricks", "duskrock:rhyolitic_tuff_bricks",
};

// A post and, towards each side with a neighbour it connects to, an arm 3/8 high; nothing
// connects below or above.
qv::NodeBox wall_box() {
  // Measured from the node's centre. The post is 0.5 wide and fills the full height; an arm is
  // 0.375 wide and runs from the floor at -0.5 up to 0.375, so it ends 0.125 below the post's top.
  const float q = 0.25f, a = 3.0f / 16, top = 3.0f / 8;
  qv::NodeBox box{.type = "connected", .fixed = {{-q, -0.5f, -q, q, 0.5f, q}}};
  // Each arm starts at the post's face, 0.25 from the centre, and ends at the node's edge at 0.5,
  // where it meets the neighbour's. Front is -z, back +z, left -x and right +x.
  box.connect["front"] = {{-a, -0.5f, -0.5f, a, top, -q}};
  box.connect["left"] = {{-0.5f, -0.5f, -a, -q, top, a}};
  box.connect["back"] = {{-a, -0.5f, q, a, top, 0.5f}};
  box.connect["right"] = {{q, -0.5f, -a, 0.5f, top, a}};
  return box;
}

// Derives the wall from the registered base node, so the base must be registered first. If it is
// not, the error is logged, this one wall is skipped and the caller goes on with the next.
void register_wall(qv::ModContext& ctx, const std::string& base_name) {
  const NodeDef* base = ctx.registry().node_def(base_name);
  if (!base) {
    ctx.server().log().error("duskrock: the wall's base node " + base_name + " is not registered");
    return;
  }
  // A copy, so that adding the wall group leaves the base node's own groups alone.
  qv::Groups groups = base->groups;
  groups["wall"] = 1;
  const std::string name = base_name + "_wall";
  // Description, sounds and tiles come from the base. Through group:wall a wall joins each other
  // wall, whatever its stone, and through base_name also the full block it is made of.
  ctx.registry().register_node(name, NodeDef{.description = base->description + " Wall",
                                             .groups = std::move(groups),
                                             .sounds = base->sounds,
                                             .drawtype = "nodebox",
                                             .tiles = base->tiles,
                                             .paramtype = "light",
                                             .is_ground_content = false,
                                             .node_box = wall_box(),
                                             .connects_to = {base_name, "group:wall"}});
  // Six blocks give six walls. The empty top row belongs to the pattern.
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = name + " 6",
       .recipe = {{"", "", ""}, {base_name, base_name, base_name}, {base_name, base_name, base_name}}},
      ctx.mod_name());
}

}  // namespace

// Registers one node for each entry of kReinforcedKinds, with the recipes to make it and one to
// turn it back. `def` supplies whatever the shapes share; its description, paramtype2 and tiles
// are replaced for each shape. An empty tile list is logged and refused before anything is
// registered.
bool register_reinforce(qv::ModContext& ctx, const std::string& name, const std::string& craft_item, const NodeDef& def) {
  if (def.tiles.empty()) {
    ctx.server().log().error("ERROR: " + printed(def.tiles) + " requires at least 1 entry");
    return false;
  }
  // The name is lowered for the node but kept as written for the description: "Chalk" gives a node
  // ending in reinforced_chalk, described as "Reinforced Chalk".
  const std::string base = ctx.mod_name() + ":reinforced_" + qv::to_lower(name);
  qv::CraftRegistry& crafts = ctx.server().crafts();
  for (const ReinforcedKind& kind : kReinforcedKinds) {
    // A new copy for each shape, because the node is moved into the registry and must not carry
    // one shape's changes to the next. The images are made from def.tiles, so overlays never pile
    // up.
    NodeDef node = def;
    node.description = reinforced_description(name, kind.suffix);
    node.paramtype2 = kind.facing;
    node.tiles = kind.images(def.tiles);
    const std::string node_name = base + kind.suffix;
    ctx.registry().register_node(node_name, std::move(node));
    // Most shapes have one recipe; the slope adds two with the same output.
    for (auto& rows : kind.recipes(craft_item))
      crafts.register_craft({.type = qv::CraftType::Shaped, .output = node_name, .recipe = std::move(rows)},
                            ctx.mod_name());
    // Turns a block of this shape back into a single craft item, fewer than its recipe took, and
    // the sticks are lost.
    crafts.register_craft({.type = qv::CraftType::Shapeless, .output = craft_item, .items = {node_name}},
                          ctx.mod_name());
  }
  // Both sides lead to the one slope node, which covers them by its facing.
  ctx.registry().register_alias(base + "_right", base + "_slope");
  ctx.registry().register_alias(base + "_left", base + "_slope");
  return true;
}

bool register_building(qv::ModContext& ctx) {
  // Both families are attempted before either result is looked at, so a failure in the first does
  // not keep the second from being registered.
  const bool chalk = register_reinforce(
      ctx, "Chalk", "duskrock:chalk_powder",
      {.groups = {{"cracky", 3}}, .sounds = d::node_sound_stone_defaults(), .tiles = {"duskrock_chalk.png"}});
  const bool wood = register_reinforce(
      ctx, "Wood", "default:wood",
      {.groups = {{"snappy", 2}, {"choppy", 3}, {"flammable", 3}}, .sounds = d::node_sound_wood_defaults(),
       .tiles = {"default_wood.png"}});
  // Without both families, the furniture and the walls are not registered either.
  if (!chalk || !wood) return false;
  for (auto& [node_name, def] : furniture()) ctx.registry().register_node(node_name, std::move(def));
  qv::CraftRegistry& crafts = ctx.server().crafts();
  for (ShapedRecipe& r : furniture_recipes())
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = r.output, .recipe = std::move(r.rows)},
                          ctx.mod_name());
  // Cooking a frame gives back the glass from its middle; the sticks are used up.
  crafts.register_craft({.type = qv::CraftType::Cooking, .output = "default:glass", .input = "duskrock:wood_frame"},
                        ctx.mod_name());
  // A base that is missing does not change the result: register_wall logs it and true is still
  // returned.
  for (const char* base : kWallBases) register_wall(ctx, base);
  return true;
}

}  // namespace fernholt::duskrock
