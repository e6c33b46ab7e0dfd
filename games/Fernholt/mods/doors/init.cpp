// Doors and trapdoors: registration, placing, the locks, the toggles, digging and the mod's own
// doors, trapdoor, recipes and older names.
#include "builtin/game/doors.h"
#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/craft/craft.h"
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/doors/doors.h"

namespace fernholt::doors {

namespace {

using qv::ItemStack;
using qv::NodeInfo;
using qv::PointedThing;

// Kept in each door node's `ext`: the door it belongs to and its locks.
struct DoorKind {
  // The stem that half_of and node_name rebuild the four node names from, and the item that each
  // half drops.
  std::string name;
  // When set, doors_owner in the half's metadata is compared with the player. If races is filled
  // as well, passing either lock opens the door, but only the owner or a wizard digs it.
  bool owner_lock = false;
  // Holding one of these privileges is enough to open. An empty set adds no lock, and digging
  // never looks at it.
  std::set<std::string> races;
  std::string sound_open;
  std::string sound_close;
};

// Kept in the `ext` of both trapdoor nodes, so the toggle finds its sounds whichever of the two
// was clicked. There is no lock here: toggle_trapdoor checks no player.
struct TrapdoorKind {
  std::string sound_open;
  std::string sound_close;
};

// Null for an unknown node and for a node that carries no DoorKind; callers use that as the test
// for "is one of our doors". The pointer leads into the registered definition and is not owned by
// the caller.
const DoorKind* kind_of(Server& s, const std::string& node) {
  const qv::NodeDef* def = s.registry().node_def(node);
  return def ? def->ext.get<DoorKind>() : nullptr;
}

// The pair's first member is the verdict; the second is not needed here.
bool is_wizard(Server& s, const std::string& player) { return s.check_player_privs(player, {kWizardPrivilege}).first; }

// Empty both when the position has no metadata and when no owner was written. Callers must
// therefore rule out an empty player name before comparing, or a nameless player would match an
// ownerless door.
std::string owner_at(Server& s, Vec3s pos) {
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  return meta ? meta->get_string("doors_owner") : "";
}

// One half of a door: which half and which leaf position.
struct Half {
  bool bottom;
  // This is a position, not the open state: a right-hand door of a pair is closed in leaf 2. The
  // state lives in the metadata.
  int leaf;  // 1 or 2
};

// The inverse of node_name, found by building the four candidates and comparing. With door
// "doors:door_wood", the node "doors:door_wood_t_2" gives {false, 2}; a name outside the four
// gives nothing. Both functions must keep the same spelling.
std::optional<Half> half_of(const std::string& node, const std::string& door) {
  for (const Half h : {Half{true, 1}, Half{false, 1}, Half{true, 2}, Half{false, 2}})
    if (node == door + (h.bottom ? "_b_" : "_t_") + std::to_string(h.leaf)) return h;
  return std::nullopt;
}

std::string node_name(const std::string& door, Half h) {
  return door + (h.bottom ? "_b_" : "_t_") + std::to_string(h.leaf);
}

// The bottom half's partner is one node up, the top half's one node down, so applying it from
// either half finds the other.
Vec3s partner_pos(Vec3s pos, Half h) { return pos + Vec3s{0, static_cast<int16_t>(h.bottom ? 1 : -1), 0}; }

void write_state(Server& s, Vec3s pos, const char* state) {
  if (qv::NodeMeta* meta = s.map().meta(pos)) {
    meta->set_string("state", state);
    s.map().mark_modified(pos);
  }
}

// The toggle: the partner must be the matching half; both swap to the other leaf position with
// the facing turned a quarter (toward the hinge), keeping their metadata.
void toggle_door(Server& s, Vec3s pos, const NodeInfo& node, const std::string& player) {
  const DoorKind* kind = kind_of(s, node.name);
  // The lock is read from the clicked half, which works because place_door writes the owner into
  // both halves.
  if (!kind || !may_open(s, pos, player)) return;
  const auto half = half_of(node.name, kind->name);
  if (!half) return;
  const Vec3s other = partner_pos(pos, *half);
  const NodeInfo partner = s.node_info(other);
  // Stops when the other half is missing, belongs to another door or is in the other leaf
  // position, so that a lone half never rewrites a neighbour.
  if (partner.name != node_name(kind->name, {!half->bottom, half->leaf})) return;
  // Only the facing counts: a value moved off the horizontal axis toggles as its value mod 4.
  const int f = partner.param2 % 4;
  // Leaf 1 turns forward and leaf 2 turns back, so two toggles cancel out. From leaf 1 with facing
  // 3 the result is (3 + 1) % 4 = 0 in leaf 2, and from there (0 + 3) % 4 = 3 in leaf 1 again.
  // Adding 3 instead of subtracting 1 keeps the value from going negative.
  const auto facing = static_cast<uint8_t>(half->leaf == 1 ? (f + 1) % 4 : (f + 3) % 4);
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  // The clicked half decides for both. Missing metadata counts as closed, so such a door plays the
  // opening sound.
  const bool open = meta && meta->get_string("state") == "open";
  qv::builtin::play_door_sound(s, other, open ? kind->sound_close : kind->sound_open);
  // Both halves get the same word, taken from the one reading above, so halves that disagreed are
  // in step again afterwards.
  write_state(s, pos, open ? "closed" : "open");
  write_state(s, other, open ? "closed" : "open");
  const int leaf = half->leaf == 1 ? 2 : 1;
  // The node info passed in carries the new facing beside the node's own param1, so the swap
  // writes the turned value. Both halves use the facing computed from the partner, which keeps
  // them aligned even if they differed before.
  qv::builtin::swap_keeping_params(s, other, {partner.name, partner.param1, facing},
                                   node_name(kind->name, {!half->bottom, leaf}));
  qv::builtin::swap_keeping_params(s, pos, {node.name, node.param1, facing}, node_name(kind->name, {half->bottom, leaf}));
}

// Runs after the dig, when the map no longer holds the dug node, so the door and the half are
// worked out from the `dug` copy.
void remove_partner(Server& s, Vec3s pos, const NodeInfo& dug) {
  const DoorKind* kind = kind_of(s, dug.name);
  if (!kind) return;
  const auto half = half_of(dug.name, kind->name);
  if (!half) return;
  const Vec3s other = partner_pos(pos, *half);
  // The name must match exactly, so a different door or a plain node in that place stays. The
  // partner is removed through the map instead of being dug, so one dig yields one door item.
  if (s.node_info(other).name == node_name(kind->name, {!half->bottom, half->leaf})) s.map().remove_node(other);
}

ItemStack place_door(Server& s, const std::string& name, const RaceDoorDef& def, ItemStack stack, ObjectHandle placer,
                     const PointedThing& pointed) {
  // Each early return hands the stack back untouched, so nothing is used up unless a door was
  // placed.
  if (pointed.type != PointedThing::Type::Node) return stack;
  const NodeInfo pointed_node = s.node_info(pointed.under);
  const qv::NodeDef* pointed_def = s.registry().node_def(pointed_node.name);
  // A door held in the hand works the pointed door or trapdoor instead of being placed.
  if (pointed_def && pointed_def->on_rightclick) {
    auto answer = pointed_def->on_rightclick(s, pointed.under, pointed_node, placer, stack, pointed);
    // A handler may answer with nothing, which leaves the held stack as it was.
    return answer ? *answer : stack;
  }
  const auto spot = qv::builtin::find_door_spot(s, placer, pointed, {.report_protection = true});
  if (!spot) return stack;
  // A zero group means no door stands to the placer's left. Otherwise leaf 2 is used, whose facing
  // turns the opposite way on opening, so the pair parts in the middle.
  const int leaf = spot->left_door_group == 0 ? 1 : 2;
  // Set directly: no placing callbacks run and no place sound plays.
  s.map().set_node(spot->lower, qv::Node(*s.map().nodes().id(node_name(name, {true, leaf})), 0, spot->facing));
  // Both halves get the same leaf and facing; toggle_door and remove_partner recognise a partner
  // only when the leaf agrees.
  s.map().set_node(spot->upper, qv::Node(*s.map().nodes().id(node_name(name, {false, leaf})), 0, spot->facing));
  for (const Vec3s at : {spot->lower, spot->upper}) {
    qv::NodeMeta* meta = s.map().meta(at);
    if (!meta) continue;
    meta->set_string("state", "closed");
    if (def.only_placer_can_open) {
      meta->set_string("doors_owner", spot->placer);
      meta->set_string("infotext", "Owned by " + spot->placer);
    }
    s.map().mark_modified(at);
  }
  // The callback runs once nodes and metadata are in place, and sees the stack before an item is
  // taken from it.
  if (def.custom_on_place) def.custom_on_place(s, stack, placer, pointed, def);
  if (!qv::builtin::is_creative_enabled(s, spot->placer)) stack.take_item(1);
  return stack;
}

// Six tiles in face order; the `_2` leaf mirrors the back face instead of the front one.
std::vector<qv::Tile> door_tiles(const std::vector<std::string>& given, int leaf) {
  std::vector<std::string> t;
  if (given.size() > 2) {
    // A longer list is cut to six; one of three to five images is filled up with empty names.
    t.assign(given.begin(), given.end());
    t.resize(6);
  } else {
    // With two images the first covers the two broad faces and the second the four narrow ones. A
    // single image serves for all six.
    const std::string front = given.empty() ? "" : given[0];
    const std::string side = given.size() > 1 ? given[1] : front;
    t = {side, side, side, side, front, front};
  }
  t[leaf == 1 ? 5 : 4] += "^[transformfx";
  return {t.begin(), t.end()};
}

// The leaf affects only the tiles; boxes and tile lists are chosen by half. The handlers capture
// nothing and find their door through `ext`, so the same code serves all four nodes.
qv::NodeDef door_node(const std::string& name, const RaceDoorDef& def, const DoorKind& kind, Half h) {
  qv::NodeDef node{
      .groups = def.groups,
      .drawtype = "nodebox",
      .tiles = door_tiles(h.bottom ? def.tiles_bottom : def.tiles_top, h.leaf),
      .paramtype = "light",
      .paramtype2 = "facedir",
      .drop = name,
  };
  node.node_box = {.type = "fixed", .fixed = h.bottom ? def.node_box_bottom : def.node_box_top};
  node.selection_box = {.type = "fixed", .fixed = h.bottom ? def.selection_box_bottom : def.selection_box_top};
  node.on_rightclick = [](Server& s, Vec3s pos, const NodeInfo& n, ObjectHandle clicker, ItemStack stack,
                          const PointedThing&) -> std::optional<ItemStack> {
    toggle_door(s, pos, n, qv::builtin::player_name_of(s, clicker));
    return stack;
  };
  node.can_dig = [](Server& s, Vec3s pos, ObjectHandle digger) {
    return may_dig(s, pos, qv::builtin::player_name_of(s, digger));
  };
  // Receives the node as it was before digging, which remove_partner needs.
  node.after_dig_node = [](Server& s, Vec3s pos, const NodeInfo& old, const qv::Value&, ObjectHandle) {
    remove_partner(s, pos, old);
  };
  node.ext.set(kind);
  return node;
}

// Unlike a door, a trapdoor keeps its facing: the node info goes into the swap unchanged and only
// the name changes. Whether it is open is read from the name, not from metadata.
void toggle_trapdoor(Server& s, Vec3s pos, const NodeInfo& node) {
  const qv::NodeDef* def = s.registry().node_def(node.name);
  const TrapdoorKind* kind = def ? def->ext.get<TrapdoorKind>() : nullptr;
  if (!kind) return;
  qv::builtin::play_door_sound(s, pos, qv::builtin::trapdoor_is_open(node.name) ? kind->sound_close : kind->sound_open);
  qv::builtin::swap_keeping_params(s, pos, node, qv::builtin::trapdoor_partner(node.name));
}

void register_catalogue(Server& s) {
  struct Row {
    const char* name;
    const char* description;
    const char* image;
    // Front image, then side image, as door_tiles expects for a list of two.
    const char* bottom[2];
    const char* top[2];
    qv::Groups groups;
    bool owner_lock;
    const char* sound_open;
    const char* sound_close;
    // Six of these, in three rows of two, make one door.
    const char* material;
  };
  const Row rows[] = {
      {"doors:door_wood", "Wooden Door", "door_wood.png", {"door_wood_b.png", "door_brown.png"},
       {"door_wood_a.png", "door_brown.png"},
       {{"snappy", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}, {"door", 1}}, false,
       "doors_door_open", "doors_door_close", "default:wood"},
      {"doors:door_steel", "Steel Door", "door_steel.png", {"door_steel_b.png", "door_grey.png"},
       {"door_steel_a.png", "door_grey.png"},
       {{"snappy", 1}, {"bendy", 2}, {"cracky", 1}, {"melty", 2}, {"level", 2}, {"door", 1}}, true, "", "",
       "default:steel_ingot"},
      {"doors:door_glass", "Glass Door", "door_glass.png", {"door_glass_b.png", "door_glass_side.png"},
       {"door_glass_a.png", "door_glass_side.png"},
       {{"snappy", 1}, {"cracky", 1}, {"oddly_breakable_by_hand", 3}, {"door", 1}}, false, "", "", "default:glass"},
  };
  for (const Row& r : rows) {
    // Built afresh for each row because register_door writes into the definition it is given.
    RaceDoorDef def{.description = r.description,
                    .inventory_image = r.image,
                    .groups = r.groups,
                    .tiles_bottom = {r.bottom[0], r.bottom[1]},
                    .tiles_top = {r.top[0], r.top[1]},
                    .only_placer_can_open = r.owner_lock,
                    .sound_open = r.sound_open,
                    .sound_close = r.sound_close};
    register_door(s, r.name, def);
    s.crafts().register_craft({.type = qv::CraftType::Shaped,
                               .output = r.name,
                               .recipe = {{r.material, r.material}, {r.material, r.material}, {r.material, r.material}}},
                              s.current_modname());
  }
  TrapdoorDef trapdoor{.tile_closed = "door_trapdoor.png",
                       .tile_open = "door_trapdoor_open.png",
                       .tile_side = "door_trapdoor_side.png",
                       .sound_open = "doors_door_open",
                       .sound_close = "doors_door_close"};
  trapdoor.node.description = "Trapdoor";
  trapdoor.node.inventory_image = "door_trapdoor.png";
  trapdoor.node.wield_image = "door_trapdoor.png";
  trapdoor.node.groups = {{"snappy", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}, {"door", 1}};
  trapdoor.node.sounds = default_::node_sound_wood_defaults();
  register_trapdoor(s, "doors:trapdoor", trapdoor);
  s.crafts().register_craft({.type = qv::CraftType::Shaped,
                             .output = "doors:trapdoor",
                             .recipe = {{"default:wood", "default:wood"}, {"default:wood", "default:wood"}}},
                            s.current_modname());
  qv::Registry& reg = s.registry();
  // The older wooden names ended in `_c` or `_o`; both now lead to leaf 1, with `a` as the top
  // half and `b` as the bottom.
  for (const char* old : {"doors:door_wood_a_c", "doors:door_wood_a_o"}) reg.register_alias(old, "doors:door_wood_t_1");
  for (const char* old : {"doors:door_wood_b_c", "doors:door_wood_b_o"}) reg.register_alias(old, "doors:door_wood_b_1");
}

}  // namespace

bool may_open(Server& s, Vec3s pos, const std::string& player) {
  const DoorKind* kind = kind_of(s, s.node_info(pos).name);
  // A node that is not a door, or a door without locks, refuses nobody.
  if (!kind || (!kind->owner_lock && kind->races.empty())) return true;
  if (kind->owner_lock && !player.empty() && owner_at(s, pos) == player) return true;
  // Each privilege is asked for on its own, so one of them suffices.
  for (const std::string& race : kind->races)
    if (s.check_player_privs(player, {race}).first) return true;
  return is_wizard(s, player);
}

// Only the owner lock guards digging: a door with a race lock alone is dug by anybody.
bool may_dig(Server& s, Vec3s pos, const std::string& player) {
  const DoorKind* kind = kind_of(s, s.node_info(pos).name);
  if (!kind || !kind->owner_lock) return true;
  return (!player.empty() && owner_at(s, pos) == player) || is_wizard(s, player);
}

void register_door(Server& s, const std::string& name, RaceDoorDef& def) {
  def.groups["not_in_creative_inventory"] = 1;
  const std::vector<qv::Box> panel{{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.40625f}};
  for (auto* boxes : {&def.node_box_bottom, &def.node_box_top, &def.selection_box_bottom, &def.selection_box_top})
    if (boxes->empty()) *boxes = panel;
  qv::Registry& reg = s.registry();
  // Copied after the defaults are filled in, so custom_on_place sees the finished definition. The
  // place handler owns this copy and does not depend on the caller's `def` staying alive.
  const RaceDoorDef record = def;
  reg.register_craftitem(":" + name, {.description = def.description,
                                      .inventory_image = def.inventory_image,
                                      .on_place = qv::builtin::passing_click([name, record](Server& srv, ItemStack stack, ObjectHandle placer,
                                                                 const PointedThing& pt) -> std::optional<ItemStack> {
                                        return place_door(srv, name, record, std::move(stack), placer, pt);
                                      })});
  const DoorKind kind{.name = name,
                      .owner_lock = def.only_placer_can_open,
                      .races = def.races,
                      .sound_open = def.sound_open,
                      .sound_close = def.sound_close};
  for (const Half h : {Half{true, 1}, Half{false, 1}, Half{true, 2}, Half{false, 2}})
    reg.register_node(":" + node_name(name, h), door_node(name, def, kind, h));
}

void register_trapdoor(Server& s, const std::string& name, TrapdoorDef& def) {
  qv::NodeDef& base = def.node;
  base.on_rightclick = [](Server& srv, Vec3s pos, const NodeInfo& n, ObjectHandle, ItemStack stack,
                          const PointedThing&) -> std::optional<ItemStack> {
    toggle_trapdoor(srv, pos, n);
    return stack;
  };
  base.drawtype = "nodebox";
  base.paramtype = "light";
  base.paramtype2 = "facedir";
  // Everything both nodes share must be set on base before the copies below are taken.
  base.ext.set(TrapdoorKind{def.sound_open, def.sound_close});
  qv::NodeDef open = base;
  // A plate 0.1 thick standing at the +z side of the node; the facing stored in param2 turns it.
  const qv::NodeBox upright{.type = "fixed", .fixed = {{-0.5f, -0.5f, 0.4f, 0.5f, 0.5f, 0.5f}}};
  open.node_box = upright;
  open.selection_box = upright;
  open.tiles = {def.tile_side, def.tile_side, def.tile_side, def.tile_side, def.tile_open, def.tile_open};
  open.climbable = true;
  // An open trapdoor gives back the closed item, since the open node is kept out of the creative
  // inventory.
  open.drop = name;
  open.groups["not_in_creative_inventory"] = 1;
  qv::NodeDef closed = base;
  const qv::NodeBox plate{.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -0.4f, 0.5f}}};
  closed.node_box = plate;
  closed.selection_box = plate;
  // The closed plate lies flat, so its broad faces are the top and bottom, the first two tiles;
  // for the upright plate they are the last two.
  closed.tiles = {def.tile_closed, def.tile_closed, def.tile_side, def.tile_side, def.tile_side, def.tile_side};
  s.registry().register_node(":" + name + "_open", std::move(open));
  s.registry().register_node(":" + name, std::move(closed));
}

void init(qv::ModContext& ctx) { register_catalogue(ctx.server()); }

}  // namespace fernholt::doors
