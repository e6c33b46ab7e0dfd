// Explosive nodes and their lit variants, ignition, the gunpowder trail and the centre marker.
#include <array>

#include "builtin/game/falling.h"
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/tnt/tnt.h"
#include "games/Ashenvael/mods/tnt/tnt_content.h"

namespace ashenvael::tnt {

using qv::ItemStack;
using qv::NodeDef;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

namespace {

constexpr const char* kTorch = "default:torch";
constexpr int kLitLight = 5;
constexpr float kMarkerLife = 0.4f;

void play_at(Server& s, const char* sound, Vec3s pos, float gain = 1.0f) {
  s.objects().sound_play({sound, gain}, {.pos = Vec3f(pos), .gain = gain});
}

// A puncher that is no player, such as an entity, has no PlayerObject and counts as holding no
// torch.
bool wields_torch(Server& s, ObjectHandle puncher) {
  const qv::PlayerObject* p = s.objects().get_player(puncher);
  return p && p->get_wielded_item().name == kTorch;
}

// A bomb thrown from the hand: one node up and a step along the look, taken from the stack only
// when it flies.
std::optional<ItemStack> throw_bomb(Server& s, ItemStack stack, ObjectHandle user) {
  // Without a player there is no look direction or position to throw from, so nothing is spawned.
  const qv::PlayerObject* p = s.objects().get_player(user);
  if (!p) return std::nullopt;
  const Vec3f look = p->get_look_dir();
  const ObjectHandle bomb = s.objects().add_entity(s, p->get_pos() + Vec3f{look.x, 1, look.z}, kBombEntity);
  qv::ServerObject* obj = s.objects().get(bomb);
  // If the entity could not be made, this returns before take_item, and the thrower loses no bomb.
  if (!obj) return std::nullopt;
  // A level look along x starts the bomb at 8 sideways and 0 upwards, and the acceleration then
  // pulls it down by 12 each second. The entity's own step slows only x and z, so height follows
  // from these two calls alone.
  obj->set_velocity({8 * look.x, 13 * look.y, 8 * look.z});
  obj->set_acceleration({0, -12, 0});
  stack.take_item(1);
  return stack;
}

// With live false the result is an ordinary block: it keeps its looks, groups, on_construct and
// on_rightclick, but cannot be lit, thrown or set off by a blast. The handlers capture copies,
// because def is only a reference and they outlive this call.
NodeDef unlit_node(const TntDefinition& def, bool live) {
  NodeDef node{
      .description = def.description,
      .groups = {{"dig_immediate", 2}, {"tnt", 1}},
      .sounds = default_::node_sound_wood_defaults(),
      .drawtype = def.drawtype,
      .tiles = def.tiles,
      .paramtype2 = "facedir",
      .is_ground_content = false,
      .selection_box = def.selection_box,
      .collision_box = def.collision_box,
      .mesh = def.mesh,
      .on_construct = def.on_construct,
      .on_rightclick = def.on_rightclick,
  };
  if (!live) return node;
  const std::string lit = def.name + kBurningSuffix;
  // Placing the lit node runs its on_construct, which starts the long kTorchFuse. Unlike burn,
  // this path does not shorten the fuse afterwards.
  node.on_punch = [lit](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle puncher, const qv::PointedThing&) {
    if (wields_torch(s, puncher)) s.set_node(pos, {lit});
  };
  // Only the mod's own bomb can be thrown. For other explosives on_use returns nullopt before
  // throw_bomb is reached, so no entity appears.
  const bool throwable = def.name == kTnt;
  node.on_use = [throwable](Server& s, ItemStack stack, ObjectHandle user,
                            const qv::PointedThing&) -> std::optional<ItemStack> {
    if (!throwable || stack.name != kTnt) return std::nullopt;
    return throw_bomb(s, std::move(stack), user);
  };
  // The hook only schedules the explosion, with this explosive's own definition, so the second
  // blast starts after kChainDelay and not inside the first. Until then the node stays in place.
  // The empty list means it yields no items.
  node.ext.set(default_::BlastHook{.on_blast = [def](Server& s, Vec3s pos, std::optional<float>) {
    s.after(kChainDelay, [def, pos](Server& srv) { boom(srv, Vec3f(pos), def); });
    return std::vector<ItemStack>{};
  }});
  return node;
}

// Has no "tnt" group, so burn ignores a node that is already lit and its fuse is not restarted by
// flames or neighbours. The empty drop keeps a lit explosive from being collected.
NodeDef lit_node(const TntDefinition& def) {
  NodeDef node{
      .groups = {{"falling_node", 1}},
      .light_source = kLitLight,
      .sounds = default_::node_sound_wood_defaults(),
      .drawtype = def.drawtype,
      .tiles = def.tiles,
      .mesh = def.mesh,
      .drop = "",
  };
  // The timer set here is the default fuse; burn replaces it with the shorter one straight after
  // placing the node. The falling check comes last, so a bomb lit without support drops at once.
  node.on_construct = [](Server& s, Vec3s pos) {
    play_at(s, "tnt_ignite", pos);
    s.map().start_timer(pos, kTorchFuse);
    qv::builtin::check_for_falling(s, pos);
  };
  // Returning false keeps the timer from starting again after the blast.
  node.on_timer = [def](Server& s, Vec3s pos, float) {
    boom(s, Vec3f(pos), def);
    return false;
  };
  node.ext.set(default_::blast_proof());
  return node;
}

// The trail's look: straight, curve, T-junction and crossing tiles.
std::vector<qv::Tile> trail_tiles(const std::array<const char*, 4>& names, bool animated) {
  std::vector<qv::Tile> tiles(names.begin(), names.end());
  if (animated)
    for (qv::Tile& t : tiles) t.animation = qv::TileAnimation::vertical_frames(1);
  return tiles;
}

// Shared by the unlit and the burning trail, so both carry the same connection group and a trail
// keeps its shape while fire runs along it. As an attached node it needs the ground below it.
NodeDef trail_node(std::vector<qv::Tile> tiles) {
  NodeDef node{
      .groups = {{"dig_immediate", 2}, {"attached_node", 1}, {kGunpowderConnectGroup, 1}},
      .sounds = default_::node_sound_leaves_defaults(),
      .drawtype = "raillike",
      .tiles = std::move(tiles),
      .paramtype = "light",
      .walkable = false,
      .is_ground_content = false,
      .sunlight_propagates = true,
  };
  // A slab one sixteenth of a node high, from -0.5 to -0.4375, matching the flat look of the
  // trail.
  node.selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -0.5f + 1.0f / 16, 0.5f}}};
  return node;
}

NodeDef gunpowder() {
  NodeDef node = trail_node(trail_tiles({"tnt_gunpowder_straight.png", "tnt_gunpowder_curved.png",
                                         "tnt_gunpowder_t_junction.png", "tnt_gunpowder_crossing.png"},
                                        false));
  node.description = "Gun Powder";
  node.inventory_image = node.wield_image = "tnt_gunpowder_inventory.png";
  node.on_punch = [](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle puncher, const qv::PointedThing&) {
    if (wields_torch(s, puncher)) burn(s, pos);
  };
  // A blast lights the trail instead of taking it, and the powder yields no item.
  node.ext.set(default_::BlastHook{.on_blast = [](Server& s, Vec3s pos, std::optional<float>) {
    burn(s, pos);
    return std::vector<ItemStack>{};
  }});
  return node;
}

// Burning gunpowder lights the 24 places around it that differ in x or z, then goes.
bool gunpowder_burnt(Server& s, Vec3s pos, float) {
  // The places straight above and below are skipped along with the node itself: 27 cells less the
  // 3 of the middle column leave 24. Fire can thus climb a step but not a vertical column.
  // Neighbours already burning go by another name, which burn ignores, so the fire does not run
  // back.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dz != 0) burn(s, pos + Vec3s{dx, dy, dz});
  s.map().remove_node(pos);
  return false;
}

NodeDef burning_gunpowder() {
  NodeDef node = trail_node(trail_tiles(
      {"tnt_gunpowder_burning_straight_animated.png", "tnt_gunpowder_burning_curved_animated.png",
       "tnt_gunpowder_burning_t_junction_animated.png", "tnt_gunpowder_burning_crossing_animated.png"},
      true));
  node.light_source = kLitLight;
  node.drop = "";
  // The fuse starts with the node, so whatever places burning gunpowder with set_node needs no
  // timer call of its own. When it ends, gunpowder_burnt passes the fire on.
  node.on_construct = [](Server& s, Vec3s pos) {
    play_at(s, "tnt_gunpowder_burning", pos, 2.0f);
    s.map().start_timer(pos, kBurnFuse);
  };
  node.on_timer = gunpowder_burnt;
  node.ext.set(default_::blast_proof());
  return node;
}

// The invisible, shining centre of a blast; it clears itself should the blast leave it.
NodeDef boom_marker() {
  // Players can neither point at nor bump into the marker, and buildable_to lets another node be
  // placed over it.
  NodeDef node{
      .groups = {{"dig_immediate", 3}},
      .light_source = default_::kLightMax,
      .drawtype = "airlike",
      .paramtype = "light",
      .walkable = false,
      .pointable = false,
      .buildable_to = true,
      .sunlight_propagates = true,
      .drop = "",
  };
  node.on_construct = [](Server& s, Vec3s pos) { s.map().start_timer(pos, kMarkerLife); };
  node.on_timer = [](Server& s, Vec3s pos, float) {
    s.map().remove_node(pos);
    return false;
  };
  node.ext.set(default_::blast_proof());
  return node;
}

// A refused registration is logged and the rest go on. The leading colon is there because
// register_tnt can be called from another mod, for names with any prefix.
void register_or_log(Server& s, const std::string& name, NodeDef def) {
  if (auto r = s.registry().register_node(":" + name, std::move(def)); !r) s.log().error("tnt: " + r.error);
}

}  // namespace

// The common way to light something, used by the flame handler, torches on gunpowder, burning
// trails and blasts reaching powder. It does nothing for nodes that are neither in the "tnt" group
// nor unlit gunpowder, so callers may pass any position.
void burn(Server& s, Vec3s pos) {
  if (!explosions_on(s)) return;
  const qv::NodeInfo node = s.node_info(pos);
  const NodeDef* def = s.registry().node_def(node.name);
  if (!def) return;
  // Relies on each node of this group having a variant named with kBurningSuffix, which
  // register_tnt provides. If the swap fails, no timer is started.
  if (qv::group_rating(def->groups, "tnt") > 0) {
    play_at(s, "tnt_ignite", pos);
    // The lit variant starts a 4 s fuse when it is made; a lit neighbour gets the short one.
    if (s.set_node(pos, {node.name + kBurningSuffix})) s.map().start_timer(pos, kBurnFuse);
  } else if (node.name == kGunpowder) {
    // No timer is needed here, since the burning node's on_construct starts it.
    s.set_node(pos, {kGunpowderBurning});
  }
}

// Completes its own copy of the definition before the nodes are built, because their handlers
// capture it as it stands then. A bare "keg" becomes "tnt:keg", and a radius of 1 with no damage
// radius gives 2.
void register_tnt(Server& s, TntDefinition def) {
  if (def.name.find(':') == std::string::npos) def.name = "tnt:" + def.name;
  if (!def.damage_radius) def.damage_radius = 2 * def.radius;
  const bool live = explosions_on(s);
  register_or_log(s, def.name, unlit_node(def, live));
  // The unlit node exists even with explosions off, so the name stays valid for worlds and
  // recipes; only the lit variant is left out.
  if (!live) return;
  register_or_log(s, def.name + kBurningSuffix, lit_node(def));
}

void register_nodes(Server& s) {
  register_or_log(s, kBoom, boom_marker());
  register_or_log(s, kGunpowder, gunpowder());
  register_or_log(s, kGunpowderBurning, burning_gunpowder());
}

}  // namespace ashenvael::tnt
