// The work table: cutting a block into twelve shapes (one node per block and shape, with name
// aliases) and repairing a worn tool with the hammer.
#include <cctype>
#include <cmath>

#include "builtin/common/app_forms.h"
#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/cravelle/parts.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::cravelle {

namespace {

// Registers a table node that cuts blocks into shapes and mends tools, plus one node for each pair
// of block and shape. The grid in `forms` is never stored independently: it is derived from the
// `input` stack, and refresh_forms rebuilds it after a put or take changes that stack. Taking a
// shape goes through allow_take, then pay, which charges the input and rebuilds the grid. Repair
// is separate and runs on a timer over the `tool` and `hammer` slots. The order of shapes() ties
// it together, since a grid slot number is used as an index into it.
constexpr const char* kTable = "cravelle:worktable";
constexpr const char* kHammer = "cravelle:hammer";

// Joins the form from a cutting row, a repair row and the player's inventory. The list names must
// match those sized in construct, and the 4 by 3 grid has room for exactly the twelve shapes. The
// slot background is switched just before the hammer's list and switched back before the player's.
std::string form() {
  using qv::builtin::FormRect;
  using qv::builtin::ma_button;
  const std::string band = "gui_worktable_band.png";  // the grey band behind a row's picture
  return qv::join(
      {qv::builtin::form_size(8, 8.6), qv::builtin::dialog({}, "bg_no_title2.png", ""),
       ma_button(FormRect{0, 0.2, 3.6, 1.1}, band, "", ""),
       ma_button(FormRect{0.1, 0.3, 0.9, 0.9}, "worktable_saw.png", "", ""),
       qv::builtin::text_box(FormRect{1, 0.55, 1, 0.5}, "Cut"), qv::builtin::invboxoptions("inv_cell_bg.png"),
       "list[current_name;input;2.1,0.3;1,1;]",
       ma_button(FormRect{3.1, 0.3, 0.9, 0.9}, "gui_furnace_arrow_bg.png^[transformR270", "", ""),
       "list[current_name;forms;4,0;4,3;]", ma_button(FormRect{0, 2.1, 3.6, 1.1}, band, "", ""),
       ma_button(FormRect{0.1, 2.2, 0.9, 0.9}, "worktable_anvil.png", "", ""),
       qv::builtin::text_box(FormRect{1, 2.45, 1, 0.5}, "Repair"), "list[current_name;tool;2.1,2.2;1,1;]",
       ma_button(FormRect{3, 2.2, 1, 1}, "hammer_layout.png", "", ""), qv::builtin::invboxoptions("inv_cell_bg80.png"),
       "list[current_name;hammer;3,2.2;1,1;]", qv::builtin::invboxoptions("inv_cell_bg.png"),
       "list[current_player;main;0,4.4;8,4;]"},
      "\n");
}

qv::NodeMeta* meta_at(Server& s, Vec3s pos) { return s.map().meta(pos); }

// The grid of shapes the stack in `input` gives; empty for an empty input.
void refresh_forms(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = meta_at(s, pos);
  if (!meta) return;
  const ItemStack input = meta->inventory().get_stack("input", 0);
  // Starts as one empty stack per shape, so an empty input overwrites the old grid with nothing.
  std::vector<ItemStack> grid(shapes().size());
  if (!input.empty()) {
    // The block's own stack limit caps each slot: 10 blocks at a yield of 16 make 160, shown as 99
    // where that is the limit.
    const int limit = input.get_stack_max(s.registry());
    for (size_t i = 0; i < shapes().size(); ++i)
      grid[i] = ItemStack(input.name + "_" + shapes()[i].name, std::min(shapes()[i].yield * input.count, limit));
  }
  meta->inventory().set_list("forms", std::move(grid));
  s.map().mark_modified(pos);
}

// Sizes the four lists when the table is placed. All of them start empty, so the grid needs no
// first refresh.
void construct(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = meta_at(s, pos);
  if (!meta) return;
  qv::Inventory& inv = meta->inventory();
  inv.set_size("forms", static_cast<int>(shapes().size()));
  inv.set_width("forms", 4);
  for (const char* list : {"input", "tool", "hammer"}) inv.set_size(list, 1);
  meta->set_string("infotext", "Work Table");
  meta->set_string("formspec", form());
}

// Answers how many items of the stack may enter the list, 0 being a refusal. The tool and hammer
// slots take a single item, and `forms` falls through to 0 because its contents are only ever
// computed.
int allow_put(Server& s, const std::string& list, const ItemStack& stack) {
  if (list == "input") return is_cuttable(stack.name) ? stack.count : 0;
  if (list == "hammer") return stack.name == kHammer ? 1 : 0;
  if (list == "tool") {
    const qv::ItemDef* def = s.registry().item(stack.name);
    // An unworn tool is refused since there is nothing to repair, and the hammer is refused
    // although it is a tool, so it can only go into its own slot.
    return def && def->type == qv::ItemDef::Type::Tool && stack.name != kHammer && stack.wear > 0 ? 1 : 0;
  }
  return 0;
}

int allow_take(Server& s, Vec3s pos, const std::string& list, const ItemStack& stack, ObjectHandle player) {
  if (list != "forms") return stack.count;
  qv::NodeMeta* meta = meta_at(s, pos);
  qv::PlayerObject* p = s.player(player);
  // An empty input has no cuttable name, so this also refuses a take when there is nothing to pay
  // with.
  if (!meta || !p || !is_cuttable(meta->inventory().get_stack("input", 0).name)) return 0;
  // Asks for room for one shape only, not for the whole stack being taken.
  if (!p->inventory().room_for_item(s.registry(), "main", ItemStack(stack.name, 1))) return 0;
  return -1;  // endless: the grid is recomputed after the take
}

// A take of `count` shapes from slot `index` costs ceil(count / yield) blocks.
void pay(Server& s, Vec3s pos, int index, int count) {
  qv::NodeMeta* meta = meta_at(s, pos);
  if (!meta || index < 0 || index >= static_cast<int>(shapes().size())) return;
  const int yield = shapes()[static_cast<size_t>(index)].yield;
  ItemStack input = meta->inventory().get_stack("input", 0);
  // Adding yield - 1 before the integer division rounds up: 3 shapes at a yield of 2 cost (3 + 1)
  // / 2 = 2 blocks, so a part-used block is paid in full.
  input.take_item((count + yield - 1) / yield);
  meta->inventory().set_stack("input", 0, input);
  // Must come after the input is written back, because the grid is computed from the stored stack.
  refresh_forms(s, pos);
}

// The grid is left out of the check: its contents are derived from the input, so they are no
// property of the player. A position without metadata holds nothing and may be dug.
bool can_dig(Server& s, Vec3s pos) {
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  if (!meta) return true;
  for (const char* list : {"input", "tool", "hammer"})
    if (!meta->inventory().is_empty(list)) return false;
  return true;
}

// One repair step: the tool loses 500 wear, the hammer gains 800 (breaking past the scale).
void repair(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = meta_at(s, pos);
  if (!meta) return;
  ItemStack tool = meta->inventory().get_stack("tool", 0);
  ItemStack hammer = meta->inventory().get_stack("hammer", 0);
  // Nothing happens unless both slots are filled and the tool is worn, so a hammer left beside a
  // mended tool does not wear down.
  if (tool.empty() || hammer.empty() || tool.wear == 0) return;
  // The subtraction is done in int and held at 0 before narrowing. A wear of 300 would give -200,
  // which as a 16-bit unsigned value would wrap to nearly full wear.
  tool.wear = static_cast<uint16_t>(std::max(0, tool.wear - kRepairWear));
  // The tool has already been mended at this point, so the step that breaks the hammer still
  // counts. The stack written back below is then empty.
  hammer.add_wear(kHammerWear);
  meta->inventory().set_stack("tool", 0, tool);
  meta->inventory().set_stack("hammer", 0, hammer);
  s.map().mark_modified(pos);
}


// Derives a shape's node from its block, so the block has to be registered before this runs.
void register_shape(Server& s, const std::string& block, const Shape& shape) {
  const qv::NodeDef* base = s.registry().node_def(block);
  // Skips a block that is not registered, or whose name is merely an alias of another node.
  if (!base || s.registry().resolve_alias(block) != block) return;
  const std::string mod = block.substr(0, block.find(':')), name = block.substr(block.find(':') + 1);
  qv::Groups groups = base->groups;
  // Without these groups a shape no longer counts as wood or stone where something asks for the
  // group. The block's other groups are kept.
  for (const char* g : {"wood", "stone", "level"}) groups.erase(g);
  groups["not_in_creative_inventory"] = 1;
  // Light and sounds follow the block, and its first tile covers every side of the shape. The name
  // is joined from both, as in "Stone" and "Slab" giving "Stone Slab".
  qv::NodeDef d{.description = base->description + " " + capitalised(shape.name), .groups = groups,
                .light_source = base->light_source, .sounds = base->sounds, .drawtype = "nodebox",
                .tiles = {base->tiles.empty() ? qv::Tile{} : qv::Tile{base->tiles[0].name}}, .paramtype = "light",
                .paramtype2 = "facedir", .is_ground_content = false, .sunlight_propagates = true,
                .node_box = {.type = "fixed", .fixed = shape.boxes}};
  d.on_place = qv::builtin::passing_click([](Server& s, ItemStack stack, ObjectHandle placer, const qv::PointedThing& pointed) {
    return qv::builtin::rotate_and_place(s, std::move(stack), placer, pointed);
  });
  const std::string target = block + "_" + shape.name;
  // The leading colon lets this mod register a name under another mod's prefix, such as
  // default:stone_slab.
  if (auto r = s.registry().register_node(":" + target, std::move(d)); !r) s.log().error("cravelle: " + r.error);
  // For default:stone and slab, the alias cravelle:slab_stone leads to default:stone_slab.
  s.registry().register_alias("cravelle:" + std::string(shape.name) + "_" + name, target);
}

}  // namespace

// Each entry holds the name suffix, the number of shapes one block yields and the boxes in node
// coordinates from -0.5 to 0.5. The position in the list is also the grid slot, read by both
// refresh_forms and pay. Adding a shape also means enlarging the grid in form(), and renaming one
// changes node names.
const std::vector<Shape>& shapes() {
  static const std::vector<Shape> kShapes = {
      {"nanoslab", 16, {{-0.5f, -0.5f, -0.5f, 0, -0.4375f, 0}}},
      {"micropanel", 16, {{-0.5f, -0.5f, -0.5f, 0.5f, -0.4375f, 0}}},
      {"microslab", 8, {{-0.5f, -0.5f, -0.5f, 0.5f, -0.4375f, 0.5f}}},
      {"thinstair", 8, {{-0.5f, -0.0625f, -0.5f, 0.5f, 0, 0}, {-0.5f, 0.4375f, 0, 0.5f, 0.5f, 0.5f}}},
      {"cube", 4, {{-0.5f, -0.5f, 0, 0, 0, 0.5f}}},
      {"panel", 4, {{-0.5f, -0.5f, -0.5f, 0.5f, 0, 0}}},
      {"slab", 2, {{-0.5f, -0.5f, -0.5f, 0.5f, 0, 0.5f}}},
      {"doublepanel", 2, {{-0.5f, -0.5f, -0.5f, 0.5f, 0, 0}, {-0.5f, 0, 0, 0.5f, 0.5f, 0.5f}}},
      {"halfstair", 2, {{-0.5f, -0.5f, -0.5f, 0, 0, 0.5f}, {-0.5f, 0, 0, 0, 0.5f, 0.5f}}},
      {"outerstair", 1, {{-0.5f, -0.5f, -0.5f, 0.5f, 0, 0.5f}, {-0.5f, 0, 0, 0, 0.5f, 0.5f}}},
      {"stair", 1, {{-0.5f, -0.5f, -0.5f, 0.5f, 0, 0.5f}, {-0.5f, 0, 0, 0.5f, 0.5f, 0.5f}}},
      {"innerstair", 1,
       {{-0.5f, -0.5f, -0.5f, 0.5f, 0, 0.5f}, {-0.5f, 0, 0, 0.5f, 0.5f, 0.5f}, {-0.5f, 0, -0.5f, 0, 0.5f, 0}}},
  };
  return kShapes;
}

// Full names of the blocks the table accepts. The list decides both what may go into the input and
// which shape nodes get registered, so the grid's item names have nodes behind them as long as the
// blocks exist.
const std::vector<std::string>& cuttable_blocks() {
  static const std::vector<std::string> kBlocks = [] {
    std::vector<std::string> out;
    for (const char* b : {"wood", "junglewood", "pine_wood", "acacia_wood", "tree", "jungletree", "pine_tree",
                          "acacia_tree", "cobble", "mossycobble", "desert_cobble", "stone", "sandstone", "desert_stone",
                          "obsidian", "stonebrick", "sandstonebrick", "desert_stonebrick", "obsidianbrick", "coalblock",
                          "copperblock", "steelblock", "goldblock", "bronzeblock", "mese", "diamondblock", "brick",
                          "cactus", "ice", "meselamp", "glass", "obsidian_glass"})
      out.push_back(std::string("default:") + b);
    for (const char* b : {"coalstone_tile", "desertstone_tile", "stone_rune", "stone_tile", "cactusbrick", "hard_clay",
                          "packed_ice", "moonbrick", "woodframed_glass", "wood_tile"})
      out.push_back(std::string("cravelle:") + b);
    return out;
  }();
  return kBlocks;
}

// Compares whole names, so default:stone matches but default:stone_slab does not, and a shape
// cannot be cut a second time.
bool is_cuttable(std::string_view item) {
  for (const std::string& b : cuttable_blocks())
    if (b == item) return true;
  return false;
}

// Call this once the blocks to be cut are registered, because register_shape passes over those it
// cannot find.
void init_worktable(qv::ModContext& ctx) {
  Server& s = ctx.server();
  qv::NodeDef d{.description = "Work Table", .groups = {{"cracky", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 1}},
                .sounds = default_::node_sound_wood_defaults(),
                .tiles = {"cravelle_worktable_top.png", "cravelle_worktable_top.png", "cravelle_worktable_sides.png",
                          "cravelle_worktable_sides.png", "cravelle_worktable_front.png", "cravelle_worktable_front.png"},
                .node_box = {.type = "fixed",
                             .fixed = {{-0.3125f, -0.5f, -0.3125f, 0.3125f, 0.1875f, 0.3125f},
                                       {0.3125f, -0.5f, 0.3125f, 0.5f, 0.1875f, 0.5f},
                                       {0.3125f, -0.5f, -0.5f, 0.5f, 0.1875f, -0.3125f},
                                       {-0.5f, -0.5f, 0.3125f, -0.3125f, 0.1875f, 0.5f},
                                       {-0.5f, -0.5f, -0.5f, -0.3125f, 0.1875f, -0.3125f},
                                       {-0.5f, 0.1875f, -0.5f, 0.5f, 0.5f, 0.5f}}}};
  rotate_simple(s, d);
  d.on_construct = construct;
  d.can_dig = [](Server& s, Vec3s pos, ObjectHandle) { return can_dig(s, pos); };
  d.allow_metadata_inventory_put = [](Server& s, Vec3s, const std::string& list, int, const ItemStack& st, ObjectHandle) {
    return allow_put(s, list, st);
  };
  d.allow_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string& list, int, const ItemStack& st,
                                       ObjectHandle p) { return allow_take(s, pos, list, st, p); };
  // Refuses every move within the table. Shapes must leave by a take, which is where they are paid
  // for.
  d.allow_metadata_inventory_move = [](Server&, Vec3s, const std::string&, int, const std::string&, int, int,
                                       ObjectHandle) { return 0; };
  // Only the input affects the grid, so puts into the tool and hammer slots need no refresh.
  d.on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string& list, int, const ItemStack&, ObjectHandle) {
    if (list == "input") refresh_forms(s, pos);
  };
  // Taking blocks out just rebuilds the grid, while taking shapes charges the input first. The
  // index tells pay which yield applies.
  d.on_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string& list, int index, const ItemStack& st,
                                    ObjectHandle) {
    if (list == "input") refresh_forms(s, pos);
    if (list == "forms") pay(s, pos, index, st.count);
  };
  // The definition is moved away here, so its callbacks have to be set before this line.
  register_(s, "worktable", {.node = std::move(d)});
  for (const Shape& shape : shapes())
    for (const std::string& block : cuttable_blocks()) register_shape(s, block, shape);
  // With a chance of 1, each table the handler visits gets a repair step every interval, and
  // repair itself decides whether there is work to do.
  s.register_periodic_handler({.label = "cravelle:worktable repair", .nodenames = {kTable}, .interval = kRepairInterval,
                               .chance = 1, .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                 repair(s, pos);
                               }});
}

}  // namespace ashenvael::cravelle
