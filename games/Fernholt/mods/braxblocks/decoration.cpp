// Decor blocks of the peoples: overgrown trees, leaf roofs, mallorn, dwarf stones, bricks, most
// with a stair and a slab; and the dwarf tomb that lies over two nodes.
#include "builtin/game/item.h"
#include "engine/world/direction.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::braxblocks {

namespace {

namespace d = default_;
using qv::Groups;

// Decor blocks are data here: decor_rows builds a list of DecorRow, and register_decor walks it
// once, registering the node first, then the stair and slab if the row has groups for them, then
// the recipe if it has rows. The tomb is separate code: register_tomb defines a head and a foot
// node, place_tomb sets both in one go, and the head's after_destruct removes the foot. The two
// halves of the tomb are tied only by position and equal param2, with nothing stored in metadata.
// decoration runs both parts while the mod loads.
enum class Sounds { None, Wood, Stone, Leaves };

// None gives an empty NodeSounds, so such a node carries no sounds of its own. The return after
// the switch is reached only by a value outside the enumerators.
qv::NodeSounds sounds_of(Sounds s) {
  switch (s) {
    case Sounds::None: return {};
    case Sounds::Wood: return d::node_sound_wood_defaults();
    case Sounds::Stone: return d::node_sound_stone_defaults();
    case Sounds::Leaves: return d::node_sound_leaves_defaults();
  }
  return {};
}

// One block as plain data. sub must be set before the row reaches register_decor, which joins it
// to a std::string and so can't take a null pointer. Without stair_groups the other stair and slab
// fields are ignored.
struct DecorRow {
  const char* sub;  // the name after "braxblocks:"; also the stair and slab subname
  const char* description;
  std::vector<std::string> tiles;
  Groups groups;
  Sounds sounds;
  bool facing = false;
  bool leaves = false;
  // The stair and slab: their groups (none: no stair and slab), image, descriptions, sounds.
  std::optional<Groups> stair_groups;
  std::string stair_image;
  const char* stair_desc = "";
  const char* slab_desc = "";
  // Gives the stair and slab empty sounds while the block itself keeps the set named by sounds.
  bool stair_silent = false;
  // The recipe: shaped rows and the count made (no rows: no recipe).
  Rows recipe;
  // Becomes the count in the recipe's output string, so a row that leaves it out, such as the leaf
  // roofs, yields one block per craft.
  int makes = 1;
};

std::string img(const std::string& n) { return "braxblocks_" + n + ".png"; }

// The rows are built anew at each call and returned by value, so they are needed only during
// registration. Their order in the vector is the order in which the nodes are registered.
std::vector<DecorRow> decor_rows() {
  const std::string tree = "default:tree", grass = "default:grass_1", steel = "default:steel_ingot";
  const std::string stone = "default:stone", coal = "default:coal_lump";
  const Groups c2s2{{"choppy", 2}, {"snappy", 2}}, s2c2{{"snappy", 2}, {"choppy", 2}};
  // The dark leaf roof uses this set for the block but the set below for its stair and slab, so
  // only the full block is snappy.
  const Groups roof_dark{{"snappy", 2}, {"oddly_breakable_by_hand", 2}, {"leaves", 1}};
  const Groups roof{{"oddly_breakable_by_hand", 2}, {"leaves", 1}};
  // Fills what the white and black stones share. sub, stair_desc and slab_desc are left for the
  // caller to set, and sub is null until then. The recipe is a checkerboard with dot at the
  // corners and in the centre: five dot items and four stones make four blocks.
  auto dwarfstone = [&](const char* colour, const char* desc, const std::string& dot) {
    const std::string c = colour;
    return DecorRow{.sub = nullptr,
                    .description = desc,
                    .tiles = {img("dwarfstone_" + c + "_top"), img("dwarfstone_" + c + "_top"),
                              img("dwarfstone_" + c + "_side")},
                    .groups = {{"cracky", 3}},
                    .sounds = Sounds::Stone,
                    .facing = true,
                    .stair_groups = Groups{{"cracky", 2}},
                    .stair_image = img("dwarfstone_" + c + "_top"),
                    .recipe = {{dot, stone, dot}, {stone, dot, stone}, {dot, stone, dot}},
                    .makes = 4};
  };
  std::vector<DecorRow> rows = {
      {.sub = "tree_vine", .description = "Tree With Vines",
       .tiles = {img("tree_vine_top"), img("tree_vine_top"), img("tree_vine")}, .groups = c2s2,
       .sounds = Sounds::Wood, .facing = true, .stair_groups = c2s2, .stair_image = img("tree_vine"),
       .stair_desc = "Tree Vine Stair", .slab_desc = "Tree Vine Slab", .recipe = {{tree, grass}, {grass, tree}},
       .makes = 4},
      {.sub = "tree_mossy", .description = "Tree With Moss",
       .tiles = {img("tree_mossy_top"), img("tree_mossy_top"), img("tree_mossy")}, .groups = {{"choppy", 2}},
       .sounds = Sounds::Wood, .facing = true, .stair_groups = Groups{{"choppy", 2}}, .stair_image = img("tree_mossy"),
       .stair_desc = "Mossy Tree Stair", .slab_desc = "Mossy Tree Slab",
       .recipe = {{grass, grass, grass}, {grass, tree, grass}, {grass, grass, grass}}, .makes = 4},
      {.sub = "leafroof_dark", .description = "Dark Leaf Roof", .tiles = {img("leafroof")}, .groups = roof_dark,
       .sounds = Sounds::Leaves, .leaves = true, .stair_groups = roof, .stair_image = img("leafroof"),
       .stair_desc = "Dark Leaf Roof Stair", .slab_desc = "Dark Leaf Root Slab",
       .recipe = {{"default:leaves", "default:leaves"}, {"default:leaves", "default:leaves"}}},
      {.sub = "leafroof_mallorn", .description = "Mallorn Leaf Roof", .tiles = {img("mallornroof")}, .groups = roof,
       .sounds = Sounds::Leaves, .leaves = true, .stair_groups = roof, .stair_image = img("mallornroof"),
       .stair_desc = "Mallorn Leaf Roof Stair", .slab_desc = "Mallorn Leaf Roof Slab",
       .recipe = {{"braxplants:mallornleaf", "braxplants:mallornleaf"},
                  {"braxplants:mallornleaf", "braxplants:mallornleaf"}}},
      {.sub = "mallorn_pillar", .description = "Mallorn Pillar", .tiles = {img("mallorn_pillar")}, .groups = s2c2,
       .sounds = Sounds::Wood, .facing = true, .stair_groups = s2c2, .stair_image = img("mallorn_pillar"),
       .stair_desc = "Mallorn Pillar Stair", .slab_desc = "Mallorn Pillar Slab",
       .recipe = {{"braxplants:mallorntree", "default:gold_ingot"}, {"default:gold_ingot", "braxplants:mallorntree"}}},
      {.sub = "mallorn_white", .description = "White Mallorn", .tiles = {img("mallorn_white")}, .groups = s2c2,
       .sounds = Sounds::Wood, .facing = true, .stair_groups = s2c2, .stair_image = img("mallorn_white"),
       .stair_desc = "White Mallorn Stair", .slab_desc = "White Mallorn Slab",
       .recipe = {{"dye:white"}, {"braxplants:mallornwood"}}},
  };
  // The lambda's row is completed by hand before it is pushed, because register_decor needs sub
  // for the node name and the stair subname.
  DecorRow white = dwarfstone("white", "White Dwarf Stone", steel);
  white.sub = "dwarfstone_white", white.stair_desc = "White Dwarf Stone Stair";
  white.slab_desc = "White Dwarf Stone Slab";
  DecorRow black = dwarfstone("black", "Black Dwarf Stone", coal);
  black.sub = "dwarfstone_black", black.stair_desc = "Black Dwarf Stone Stair";
  black.slab_desc = "Black Dwarf Stone Slab";
  rows.push_back(white);
  rows.push_back(black);
  // No stair_groups, so this stone gets neither stair nor slab. Its sides differ by left and right
  // image, which is why six tiles are listed instead of three. Two stones and two coal lumps make
  // four.
  rows.push_back({.sub = "dwarfstone_stripe", .description = "Stripe Dwarf Stone",
                  .tiles = {img("dwarfstone_stripe_top"), img("dwarfstone_stripe_bottom"), img("dwarfstone_stripe_l"),
                            img("dwarfstone_stripe_l"), img("dwarfstone_stripe_r"), img("dwarfstone_stripe_r")},
                  .groups = {{"cracky", 3}}, .sounds = Sounds::Stone, .facing = true,
                  .recipe = {{stone, coal}, {stone, coal}}, .makes = 4});
  // Neither stair_groups nor recipe is set, so only the node itself gets registered from this row.
  rows.push_back({.sub = "snowycobble", .description = "Snowy Cobblestone", .tiles = {img("snowycobble")},
                  .groups = {{"cracky", 3}}, .sounds = Sounds::None});
  const std::string mordor = "braxmapgen:mordor_stone", marble = "braxores:marble";
  // The block has no sounds already, so stair_silent changes nothing for this row; the marble row
  // below is the one where it matters.
  rows.push_back({.sub = "orc_brick", .description = "Orc Brick", .tiles = {img("orc_brick")},
                  .groups = {{"cracky", 2}}, .sounds = Sounds::None, .stair_groups = Groups{{"cracky", 2}},
                  .stair_image = img("orc_brick"), .stair_desc = "Orc Brick", .slab_desc = "Orc Brick",
                  .stair_silent = true, .recipe = {{mordor, mordor}, {mordor, mordor}}, .makes = 4});
  // The full block sounds like stone, while its stair and slab are registered with empty sounds.
  rows.push_back({.sub = "marble_brick", .description = "Marble Brick", .tiles = {img("marble_brick")},
                  .groups = {{"cracky", 2}}, .sounds = Sounds::Stone, .stair_groups = Groups{{"cracky", 2}},
                  .stair_image = img("marble_brick"), .stair_desc = "Marble Brick", .slab_desc = "Marble Brick",
                  .stair_silent = true, .recipe = {{marble, marble}, {marble, marble}}, .makes = 4});
  return rows;
}

void register_decor(qv::ModContext& ctx) {
  qv::Server& s = ctx.server();
  for (const DecorRow& r : decor_rows()) {
    // The full name serves three times: for the node, as an argument to the stair registration and
    // in the recipe's output. It is kept in its own string, since def is moved away on
    // registration.
    const std::string name = std::string("braxblocks:") + r.sub;
    qv::NodeDef def{.description = r.description, .groups = r.groups, .sounds = sounds_of(r.sounds),
                    .is_ground_content = false};
    def.tiles = tiles(r.tiles);
    if (r.facing) def.paramtype2 = "facedir";
    if (r.leaves) def.drawtype = "allfaces_optional", def.paramtype = "light";
    ctx.registry().register_node(name, std::move(def));
    // The call takes the bare subname as well as the full node name, for example "tree_vine" and
    // "braxblocks:tree_vine". The sounds are worked out again from the row, because the block's
    // definition has already been moved into the registry.
    if (r.stair_groups)
      stairs::register_stair_and_slab(s, r.sub, name, *r.stair_groups, {tile(r.stair_image)}, r.stair_desc, r.slab_desc,
                                      r.stair_silent ? qv::NodeSounds{} : sounds_of(r.sounds));
    // The output is an item string with a count, such as "braxblocks:tree_vine 4".
    if (!r.recipe.empty()) shaped(ctx, name + " " + std::to_string(r.makes), r.recipe);
  }
}


// ---- the dwarf tomb: a head (the item) and its foot one cell towards the placer ----

constexpr const char* kTombHead = "braxblocks:dwarf_tomb_top";
// Never placed by hand here: place_tomb sets it beside a head, and it drops the head item.
constexpr const char* kTombFoot = "braxblocks:dwarf_tomb_bottom";

// A cell that can be built into and is not protected against the player; a protected one
// records a violation (unless the player may bypass protection).
bool tomb_cell_free(qv::Server& s, qv::Vec3s p, const std::string& player) {
  // The bypass privilege is looked up only when the cell is protected, and a holder goes on to the
  // check below without a violation being recorded.
  if (s.is_protected(p, player) && !s.check_player_privs(player, {"protection_bypass"}).first) {
    s.record_protection_violation(p, player);
    return false;
  }
  // A node whose name has no registered definition counts as occupied, so a tomb does not replace
  // it.
  const qv::ItemDef* def = s.registry().item(s.node_info(p).name);
  return def && def->buildable_to;
}

// Both cells are tested before either is written, so a refused foot never leaves a lone head
// behind. Each refusal answers nullopt with the world unchanged; success answers the stack that
// remains.
std::optional<qv::ItemStack> place_tomb(qv::Server& s, qv::ItemStack stack, qv::ObjectHandle placer,
                                        const qv::PointedThing& pt) {
  if (pt.type != qv::PointedThing::Type::Node) return std::nullopt;
  // A placer that is no player has neither a name for the protection check nor a look direction,
  // so nothing is placed.
  const qv::PlayerObject* p = s.player(placer);
  if (!p) return std::nullopt;
  const qv::Vec3s head = qv::builtin::place_target(s, pt);
  const std::string player = p->name();
  if (!tomb_cell_free(s, head, player)) return std::nullopt;
  const uint8_t facing = qv::dir_to_facedir(p->get_look_dir());
  // The foot lies one step against the facing direction. If that direction is (0,0,1) and the head
  // is at (5,2,7), the foot goes to (5,2,6). after_destruct repeats this formula, so the two must
  // change together.
  const qv::Vec3s foot = head - qv::facedir_to_dir(facing);
  if (!tomb_cell_free(s, foot, player)) return std::nullopt;
  // Both halves get the same param2. The head's after_destruct relies on that to recognise its own
  // foot.
  s.set_node(head, {kTombHead, 0, facing});
  s.set_node(foot, {kTombFoot, 0, facing});
  if (!qv::builtin::is_creative_enabled(s, player)) stack.take_item(1);
  return stack;
}

void register_tomb(qv::ModContext& ctx) {
  auto faces = [](const std::string& k) {
    return tiles({"braxblocks_" + k + "_top.png", "default_stone.png", "braxblocks_" + k + "_side2.png",
                  "braxblocks_" + k + "_side1.png", "braxblocks_" + k + "_back.png", "braxblocks_" + k + "_front.png"});
  };
  // Both halves use these boxes. The lower one runs the full length of the cell, from -0.5 to 0.5,
  // so head and foot join without a gap; the lid on top is inset and 0.125 high.
  const std::vector<qv::Box> slab{{-0.4375f, -0.5f, -0.5f, 0.4375f, 0.0f, 0.5f},
                                  {-0.375f, 0.0f, -0.4375f, 0.375f, 0.125f, 0.4375f}};
  // The selection box reaches from z -1.5 to 0.5, two cells long, so it covers the foot's cell
  // too. The foot is not pointable, so a player points at the whole tomb through its head.
  qv::NodeDef head{.description = "Dwarf Tomb",
                   .groups = {{"cracky", 1}},
                   .sounds = d::node_sound_stone_defaults(),
                   .on_place = qv::builtin::passing_click(place_tomb),
                   .drawtype = "nodebox",
                   .tiles = faces("dh"),
                   .paramtype = "light",
                   .paramtype2 = "facedir",
                   .node_box = {.type = "fixed", .fixed = slab},
                   .selection_box = {.type = "fixed", .fixed = {{-0.4375f, -0.5f, -1.5f, 0.4375f, 0.125f, 0.5f}}}};
  // The foot goes with its head, when it is a tomb foot with the same facing.
  head.after_destruct = [](qv::Server& s, qv::Vec3s pos, const qv::NodeInfo& old) {
    // The head is already gone at this point, so its facing must come from the old node and not
    // from the map.
    const qv::Vec3s foot = pos - qv::facedir_to_dir(old.param2);
    const qv::NodeInfo there = s.node_info(foot);
    // Comparing name and facing leaves alone whatever else stands there, such as the foot of a
    // tomb turned another way.
    if (there.name == kTombFoot && there.param2 == old.param2) s.set_node(foot, {"air"});
  };
  ctx.registry().register_node(kTombHead, std::move(head));
  // The foot is kept out of the creative inventory, and its drop is the head, the one item that
  // stands for the whole tomb.
  ctx.registry().register_node(kTombFoot, {.description = "Dwarf Tomb Bottom",
                                           .groups = {{"cracky", 1}, {"not_in_creative_inventory", 1}},
                                           .sounds = d::node_sound_stone_defaults(),
                                           .drawtype = "nodebox",
                                           .tiles = faces("db"),
                                           .paramtype = "light",
                                           .paramtype2 = "facedir",
                                           .pointable = false,
                                           .node_box = {.type = "fixed", .fixed = slab},
                                           .drop = kTombHead});
}

}  // namespace

void decoration(qv::ModContext& ctx) {
  register_decor(ctx);
  register_tomb(ctx);
}

}  // namespace fernholt::braxblocks
