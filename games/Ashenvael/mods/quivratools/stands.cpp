// Sword stands with their display entities, the two tunics, the Eye of Truth and the grass holes.
#include <cmath>
#include <numbers>

#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "engine/world/direction.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"

namespace ashenvael::quivratools {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// Puts items on show by swapping nodes: a right-click with a listed item turns the empty stand
// into that item's own filled stand, and a right-click on the filled one drops the item and brings
// the empty stand back. The picture is a separate entity, added and removed by the filled node's
// construct and destruct callbacks, and it checks for its node when activated. kStandKinds is the
// table that joins item, node, entity and texture for all of these. Two armour tunics and a pair
// of passable ground nodes, switched by using an eye item on them, are registered alongside.
constexpr const char* kStand = "quivratools:swordstand";
constexpr const char* kEye = "quivratools:eye";
constexpr const char* kHole = "quivratools:dirt_with_grass_hole";
constexpr const char* kInvisible = "quivratools:dirt_with_grass_invisible";

// One displayable item with the node, entity and texture that show it. The fields point at
// constant strings, so the copies held by the handlers stay valid.
struct StandKind {
  const char* item;
  const char* stand;
  const char* entity;
  const char* texture;
};

// Each row needs a node and an entity name of its own: the node name is the only record of what is
// on show, and the entity name decides which picture is removed. register_stands registers both
// for each row, so a new item needs only a new row, and an item listed twice would use its first
// one.
const StandKind kStandKinds[] = {
    {kTrueSword, "quivratools:swordstand_used", "quivratools:swordent", "quivratools_sword.png"},
    {"quivratools:firestone", "quivratools:swordstand_ruby", "quivratools:ruby", "quivratools_firestone.png"},
    {"quivratools:waterstone", "quivratools:swordstand_sapphire", "quivratools:sapphire", "quivratools_waterstone.png"},
    {"quivratools:foreststone", "quivratools:swordstand_emerald", "quivratools:emerald", "quivratools_foreststone.png"},
    {"default:sword_steel", "quivratools:swordstand_steel", "quivratools:swordent_steel", "quivratools_steelsword.png"},
    {"default:sword_bronze", "quivratools:swordstand_bronze", "quivratools:swordent_bronze",
     "quivratools_bronzesword.png"},
    {"default:sword_mese", "quivratools:swordstand_mese", "quivratools:swordent_mese", "quivratools_mesesword.png"},
    {"default:sword_diamond", "quivratools:swordstand_diamond", "quivratools:swordent_diamond",
     "quivratools_diamondsword.png"},
    {"default:sword_stone", "quivratools:swordstand_stone", "quivratools:swordent_stone", "quivratools_stonesword.png"},
    {"default:sword_wood", "quivratools:swordstand_wood", "quivratools:swordent_wood", "quivratools_woodsword.png"},
};

// Node positions are whole numbers at the middle of a cell, so converting them gives the centre;
// adding 0.5 to y gives the cell's top face.
Vec3f centre(Vec3s p) { return {float(p.x), float(p.y), float(p.z)}; }

// Gives null when the clicker is no player, and both stand handlers then stop before touching the
// node.
const char* clicker_name(Server& s, ObjectHandle clicker) {
  const qv::PlayerObject* p = s.player(clicker);
  return p ? p->name().c_str() : nullptr;
}

std::optional<qv::ItemStack> fill_stand(Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle clicker,
                                        qv::ItemStack held, const qv::PointedThing&) {
  const char* name = clicker_name(s, clicker);
  // Protection is checked before the held item is looked at, so a refused clicker is turned away
  // whatever they hold.
  if (!name || qv::builtin::refuse_if_protected(s, pos, name)) return std::nullopt;
  for (const StandKind& k : kStandKinds) {
    if (held.name != k.item) continue;
    // The filled stand stores nothing but its name: the item's wear and metadata go with it.
    held.take_item(1);
    // param2 carries the facing over: the picture reads it to work out its yaw, and empty_stand
    // passes it back to the empty stand.
    s.set_node(pos, {.name = k.stand, .param2 = node.param2});
    return held;
  }
  return std::nullopt;
}

// Builds the right-click handler for one kind, with its own copy of the row. The return type is
// deduced, so the definition has to stay above register_stands, which calls it.
auto empty_stand(const StandKind& k) {
  return [k](Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle clicker, qv::ItemStack held,
             const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    const char* name = clicker_name(s, clicker);
    if (!name || qv::builtin::refuse_if_protected(s, pos, name)) return std::nullopt;
    // The item is made afresh from its name, as that is all the filled stand knows, and dropped at
    // the top of the cell, clear of the half-height box.
    qv::builtin::add_item(s, centre(pos) + Vec3f{0, 0.5f, 0}, qv::ItemStack(k.item));
    s.set_node(pos, {.name = kStand, .param2 = node.param2});
    // The held stack goes back unchanged, since the item went into the world and not into the
    // hand.
    return held;
  };
}

// The picture's yaw for a stand's facing: the arctangent of x / z, so that opposite facings give
// one yaw (an upright picture shows from both sides) and the facings along x give ±π/2.
float display_yaw(uint8_t param2) {
  // The remainder drops everything but the turn about one axis: a param2 of 6 counts as 2.
  const Vec3s d = qv::facedir_to_dir(param2 % 4);
  // Facings along x have z = 0 and would divide by zero below, so they take ±π/2 with the sign of
  // x. Facings along z have x = 0 and give a yaw of 0.
  if (d.z == 0) return std::copysign(std::numbers::pi_v<float> / 2, static_cast<float>(d.x));
  return std::atan(static_cast<float>(d.x) / static_cast<float>(d.z));
}

qv::EntityDef display_def(const StandKind& k) {
  qv::EntityDef def;
  def.initial_properties = {.physical = false,
                            .collisionbox = {0, 0, 0, 0, 0, 0},
                            .visual = "upright_sprite",
                            .textures = {k.texture},
                            .visual_size = {1, 1}};
  // Runs when the picture is added and again when it is loaded with its part of the map, so a
  // picture whose stand has gone meanwhile clears itself away.
  def.on_activate = [stand = std::string(k.stand)](Server& s, ObjectHandle self, const std::string&, float) {
    qv::ServerObject* o = s.objects().get(self);
    if (!o) return;
    // The picture hangs 0.5 above the node's centre, and stepping down 0.6 avoids the rounding
    // edge: with the node at y = 10 the picture is at 10.5, and 9.9 rounds to 10.
    const Vec3s under = qv::round_to_node(o->get_pos() - Vec3f{0, 0.6f, 0});
    const qv::NodeInfo node = s.node_info(under);
    o->set_yaw(display_yaw(node.param2));
    // The filled node must already be in place when the picture is added, or it would remove
    // itself here. Removal is the last step because the object isn't to be used after it.
    if (node.name != stand) s.objects().remove(self);
  };
  return def;
}

std::vector<qv::Tile> stand_tiles() {
  return {qv::Tile("quivratools_stand.png"), qv::Tile("quivratools_stand.png"), qv::Tile("quivratools_stand_side.png"),
          qv::Tile("quivratools_stand_side.png"), qv::Tile("quivratools_stand_side.png"),
          qv::Tile("quivratools_stand_side.png")};
}

void register_stands(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // The lower half of the cell, shared by the empty and filled stands so that filling one doesn't
  // change its shape.
  const qv::NodeBox half{.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, 0.0f, 0.5f}}};
  reg.register_node(kStand, {.description = "mastersword stand",
                             .groups = {{"cracky", 1}},
                             .drawtype = "nodebox",
                             .tiles = stand_tiles(),
                             .paramtype = "light",
                             .paramtype2 = "facedir",
                             .node_box = half,
                             .on_rightclick = fill_stand});
  for (const StandKind& k : kStandKinds) {
    const std::string entity = k.entity;
    reg.register_node(k.stand, {.groups = {{"cracky", 1}},
                                .drawtype = "nodebox",
                                .tiles = stand_tiles(),
                                .paramtype = "light",
                                .node_box = half,
                                .on_construct = [entity](Server& s, Vec3s pos) {
                                  // This height and the 0.6 step down in display_def belong
                                  // together; moving the picture without adjusting the step could
                                  // make it look for its stand in the wrong cell.
                                  s.objects().add_entity(s, centre(pos) + Vec3f{0, 0.5f, 0}, entity);
                                },
                                .on_destruct = [entity](Server& s, Vec3s pos) {
                                  // The picture is 0.5 from the centre and so within 0.9, while
                                  // one on a stand beside this is √(1 + 0.25) ≈ 1.12 away and
                                  // stays. Matching the entity name spares players, dropped items
                                  // and other kinds of picture.
                                  for (ObjectHandle ref : s.objects().get_objects_inside_radius(centre(pos), 0.9f))
                                    if (auto* e = s.objects().get_entity(ref); e && e->name() == entity)
                                      s.objects().remove(ref);
                                },
                                .on_rightclick = empty_stand(k)});
    ctx.server().objects().register_entity(k.entity, display_def(k));
  }
  const std::string q = "quartz:quartz_crystal";
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = kStand, .recipe = {{"", "", ""}, {q, q, q}, {q, q, q}}}, ctx.mod_name());
}

// Serves both ground nodes and flips one into the other. It acts only when the eye is held; any
// other item leaves the node as it is.
std::optional<qv::ItemStack> swap_hole(Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle, qv::ItemStack held,
                                       const qv::PointedThing&) {
  if (held.name != kEye) return std::nullopt;
  // Both names must be registered before the first click, since the looked-up id is dereferenced
  // without a test; register_truth sees to that. param2 is kept through the swap.
  s.map().swap_node(pos, qv::Node{*s.registry().content_id(node.name == kHole ? kInvisible : kHole), 0, node.param2});
  return std::nullopt;
}

void register_truth(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  struct Tunic {
    const char* name;
    const char* description;
    const char* image;
    const char* extra_group;
    double extra_value;
  };
  const Tunic tunics[] = {
      {"quivratools:zora_tunic", "Zora Tunic", "quivratools_inv_zora_tunic.png", "physics_jump", 1.5},
      {"quivratools:goron_tunic", "Goron Tunic", "quivratools_inv_goron_tunic.png", "armor_fire", 1},
  };
  // The tunics share their armour values and differ in one extra group, a jump value for one and a
  // fire value for the other.
  for (const Tunic& t : tunics)
    reg.register_tool(t.name, {.description = t.description,
                               .inventory_image = t.image,
                               .groups = {{"armor_torso", 10}, {"armor_heal", 0}, {"armor_use", 1000},
                                          {t.extra_group, t.extra_value}}});
  reg.register_craftitem(kEye, {.description = "Eye of Truth", .inventory_image = "quivratools_eye.png"});
  const qv::NodeSounds steps = default_::node_sound_dirt_defaults({{"footstep", {"default_grass_footstep", 0.25f}}});
  qv::Tile side("default_dirt.png^default_grass_side.png");
  // Keeps the side picture from being repeated vertically, as its grass edge belongs only at the
  // top.
  side.tileable_vertical = false;
  reg.register_node(kHole, {.description = "Dirt with Grass (hole)",
                            .groups = {{"crumbly", 3}, {"soil", 1}},
                            .sounds = steps,
                            .tiles = {qv::Tile("default_grass.png"), qv::Tile("default_dirt.png"), side},
                            .walkable = false,
                            .drop = "default:dirt",
                            .on_rightclick = swap_hole});
  // Groups, sounds, drop and walkable match the node above, so the eye changes how the spot looks
  // and not how it behaves.
  reg.register_node(kInvisible, {.groups = {{"crumbly", 3}, {"soil", 1}},
                                 .sounds = steps,
                                 .tiles = {qv::Tile("plate_armor_trans.png")},
                                 .walkable = false,
                                 .drop = "default:dirt",
                                 .on_rightclick = swap_hole});
  auto& crafts = ctx.server().crafts();
  const std::string wool = "group:wool", cotton = "farming:cotton";
  // The tunics use one pattern and differ only in the middle item.
  const std::pair<const char*, std::vector<std::vector<std::string>>> recipes[] = {
      {"quivratools:zora_tunic", {{"", wool, ""}, {cotton, "mobs_kez:scale", cotton}, {"", wool, ""}}},
      {"quivratools:goron_tunic", {{"", wool, ""}, {cotton, "default:obsidian_shard", cotton}, {"", wool, ""}}},
      {kEye, {{"", "default:glass", ""}, {"", "default:mese_crystal_fragment", ""}, {"", "group:stick", ""}}},
  };
  for (const auto& [out, rows] : recipes)
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = out, .recipe = rows}, ctx.mod_name());
  crafts.register_craft({.type = qv::CraftType::Shapeless, .output = kHole, .items = {"default:dirt"}}, ctx.mod_name());
}

}  // namespace

void register_sword_stands(qv::ModContext& ctx) {
  register_stands(ctx);
  register_truth(ctx);
}

}  // namespace ashenvael::quivratools
