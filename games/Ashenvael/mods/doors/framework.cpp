// The door framework: door registration, the toggle through the four states, placing a door,
// the access rule, keys, digging, blasts and the conversion of the older two-node layout.
#include "games/Ashenvael/mods/doors/framework.h"

#include "builtin/game/doors.h"
#include "builtin/game/falling.h"
#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/world/direction.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/doors/doors.h"
#include "games/Ashenvael/mods/screwdriver/screwdriver.h"

namespace ashenvael::doors {

namespace {

using qv::ItemStack;
using qv::NodeInfo;
using qv::PointedThing;

// Dungeon doors open only for a key item of the adventure gear, which each use spends.
struct DungeonDoor {
  // Compared as a whole string with the full base name, without "_a" or "_b".
  const char* door;
  const char* key;
};
// Adding a row is enough to make a door need a key: register_ copies the key into the DoorInfo of
// both nodes, and door_rightclick reads it from there.
constexpr DungeonDoor kDungeonDoors[] = {
    {.door = "doors:door_boss_locked", .key = "quivratools:key_boss"},
    {.door = "doors:door_locked", .key = "quivratools:key"},
    {.door = "doors:door_retro", .key = "quivratools:retro_key"},
};

// An exact match, so "doors:door_boss" gets no key although "doors:door_boss_locked" begins with
// it. The empty result is what marks an ordinary door in door_rightclick.
std::string dungeon_key_of(const std::string& door) {
  for (const DungeonDoor& d : kDungeonDoors)
    if (door == d.door) return d.key;
  return "";
}

// Null both for an unregistered node and for one without a DoorInfo. The hidden upper node has
// none, so a toggle aimed at it does nothing.
const DoorInfo* door_info_of(Server& s, const std::string& node) {
  const qv::NodeDef* def = s.registry().node_def(node);
  return def ? def->ext.get<DoorInfo>() : nullptr;
}

// The state stored with the door, or the one its node name stands for when none is stored.
int door_state(const qv::NodeMeta* meta, const std::string& node) {
  // The mask keeps the result within 0..3 whatever was stored: 5 is read as 1.
  if (meta && meta->contains("state")) return static_cast<int>(meta->get_int("state") & 3);
  // Without a stored state the door counts as closed: "_b" gives 2, hinge on the right, and
  // anything else gives 0, hinge on the left.
  return qv::ends_with(node, "_b") ? 2 : 0;
}

// The returned stack is what the player holds afterwards, so an ordinary door hands it back
// untouched whether or not the toggle was allowed.
std::optional<ItemStack> door_rightclick(Server& s, Vec3s pos, const NodeInfo& node, ObjectHandle clicker,
                                         ItemStack stack, const PointedThing&) {
  const DoorInfo* info = door_info_of(s, node.name);
  if (!info) return stack;
  if (info->dungeon_key.empty()) {
    door_toggle(s, pos, node, clicker);
    return stack;
  }
  // A dungeon door spends its key at every use, opening or closing, creative or not.
  if (stack.name != info->dungeon_key) return stack;
  // The catalogue's dungeon doors are placed without an owner and their keys are not
  // `default:key`, so door_access has no reason to refuse here.
  door_toggle(s, pos, node, clicker);
  stack.take_item(1);
  return stack;
}

// Runs once the lower node is gone. The upper node has to be removed before the falling check, or
// whatever rests on the door would still find support.
void after_dig_door(Server& s, Vec3s pos, const NodeInfo&, const qv::Value&, ObjectHandle) {
  const Vec3s above = pos + Vec3s{0, 1, 0};
  s.map().remove_node(above);
  qv::builtin::check_for_falling(s, above);
}

// The placing rules of a door item; nullopt leaves the stack as it is.
std::optional<ItemStack> place_door(Server& s, const std::string& name, bool protected_door, ItemStack stack,
                                    ObjectHandle placer, const PointedThing& pointed) {
  // `pointed.under` is a node position only when a node was pointed at, so this test has to come
  // before the lookup.
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const NodeInfo pointed_node = s.node_info(pointed.under);
  const qv::NodeDef* pointed_def = s.registry().node_def(pointed_node.name);
  // A node with a right-click handler takes the click, even from a sneaking player.
  if (pointed_def && pointed_def->on_rightclick)
    return pointed_def->on_rightclick(s, pointed.under, pointed_node, placer, stack, pointed);
  const auto spot = qv::builtin::find_door_spot(s, placer, pointed, {.into_pointed_buildable = true});
  // Nothing has been written to the world yet, so giving up here leaves no half door behind.
  if (!spot) return std::nullopt;
  const Vec3s target = spot->lower, above = spot->upper;
  const uint8_t facing = spot->facing;
  const std::string& who = spot->placer;
  // A door already standing on the left moves this one's hinge to the right, so that the two open
  // as a pair.
  const bool hinge_right = spot->left_door_group == 1;
  // Read before set_node overwrites it, because the place-node callbacks below are told what the
  // door replaced.
  const NodeInfo previous = s.node_info(target);
  const NodeInfo lower{name + (hinge_right ? "_b" : "_a"), 0, facing};
  s.set_node(target, lower);
  // The upper node's collision post has to stand at the hinge, so a right hinge turns it by three
  // quarters: facing 0 gives 3, facing 1 gives 0. Adding 3 rather than subtracting 1 keeps the
  // value from going negative.
  s.set_node(above, {kHidden, 0, static_cast<uint8_t>(hinge_right ? (facing + 3) % 4 : facing)});
  qv::NodeMeta* meta = s.map().meta(target);
  if (meta) {
    meta->set_int("state", hinge_right ? 2 : 0);
    // `doors_owner` is the field that door_access, can_dig_door and skeleton_key_use compare with
    // the player's name; `infotext` only shows it.
    if (protected_door) {
      meta->set_string("doors_owner", who);
      meta->set_string("infotext", "Owned by " + who);
    }
    s.map().mark_modified(target);
  }
  // Taken before the callbacks run, so the copy they receive already lacks the placed door.
  if (!qv::builtin::is_creative_enabled(s, who)) stack.take_item(1);
  // Every place-node callback sees its own copies; what they answer does not matter here.
  s.events().on_placenode.for_each([&](const auto& entry) {
    if (!entry.fn) return;
    const Vec3s at = target;
    const NodeInfo newnode = lower, oldnode = previous;
    const ItemStack copy = stack;
    const PointedThing pt = pointed;
    entry.fn(s, at, newnode, placer, oldnode, copy, pt);
  });
  return stack;
}

// Used by doors without protection: both halves go and one door item is handed back as the drop.
// Protected doors get blast_proof() instead.
std::vector<ItemStack> blast_plain_door(Server& s, Vec3s pos, const std::string& item) {
  s.map().remove_node(pos);
  s.map().remove_node(pos + Vec3s{0, 1, 0});
  return {ItemStack(item, 1)};
}

// One block-load handler per door: the older layout's lower nodes become the present ones.
void register_conversion(Server& s, const std::string& name) {
  // The handler's own name has one colon after "doors", so the door's colon is replaced:
  // "doors:door_wood" gives "doors:replace_doors_door_wood".
  std::string id = name;
  for (char& c : id)
    if (c == ':') c = '_';
  // The action captures `name` by value because it runs at block loads, long after this function
  // has returned.
  s.register_block_load_handler({
      .name = "doors:replace_" + id,
      .nodenames = {name + "_b_1", name + "_b_2"},
      .action = [name](Server& srv, Vec3s pos, const NodeInfo& node,
                       float) { convert_legacy_door(srv, pos, node, name); },
  });
}

// Builds either lower node; "_a" and "_b" differ only in their mesh. Both drop the plain door
// item, whichever state the door is dug in.
qv::NodeDef door_node(const std::string& name, const DoorDef& def, const DoorInfo& info, const char* mesh) {
  qv::NodeDef node{
      .description = def.description,
      .groups = def.groups,
      .sounds = def.sounds ? *def.sounds : default_::node_sound_wood_defaults(),
      .drawtype = "mesh",
      .tiles = def.tiles,
      .paramtype = "light",
      .paramtype2 = "facedir",
      .walkable = true,
      .buildable_to = false,
      .is_ground_content = false,
      .sunlight_propagates = true,
      .use_texture_alpha = def.use_texture_alpha,
      .drop = name,
  };
  // A panel one node wide, two tall and 2/16 thick along the node's -z face.
  const qv::NodeBox panel{.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, 1.5f, -6.0f / 16}}};
  // The box reaches up to 1.5, through the node above, so a click on the upper half of the door
  // lands on this node; the hidden node itself cannot be pointed at.
  node.selection_box = panel;
  node.collision_box = panel;
  node.mesh = mesh;
  node.on_rightclick = door_rightclick;
  node.after_dig_node = after_dig_door;
  // Takes the upper half along when the lower node is destroyed by other means than digging.
  // Toggling must therefore use swap_node, which runs no hooks; set_node would remove the upper
  // half at each turn.
  node.on_destruct = [](Server& s, Vec3s pos) { s.map().remove_node(pos + Vec3s{0, 1, 0}); };
  if (info.protected_door) {
    attach_protection(node, "You do not own this locked door.", "a locked door");
  } else {
    node.ext.set(default_::BlastHook{
        .on_blast = [name](Server& s, Vec3s pos, std::optional<float>) { return blast_plain_door(s, pos, name); }});
  }
  node.ext.set(info);
  node.ext.set(screwdriver::OnRotate::never());  // a door half never turns on its own
  return node;
}

}  // namespace

// Stricter than door_access: a door with no recorded owner can be dug only with protection_bypass,
// and holding a key makes no difference.
bool can_dig_door(Server& s, Vec3s pos, ObjectHandle digger) {
  const qv::PlayerObject* p = s.objects().get_player(digger);
  if (!p) return false;
  if (s.check_player_privs(p->name(), {"protection_bypass"}).first) return true;
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  const std::string owner = meta ? meta->get_string("doors_owner") : "";
  return !owner.empty() && owner == p->name();
}

// Changes the node in place. Both texts are copied into the skeleton key hook, which outlives this
// call.
void attach_protection(qv::NodeDef& node, std::string refusal, std::string phrase) {
  node.can_dig = can_dig_door;
  node.ext.set(default_::blast_proof());
  node.ext.set(
      default_::KeyHooks{.on_key_use =
                             [](Server& s, Vec3s pos, ObjectHandle player) {
                               // The player is passed on, so door_access still compares the key's
                               // secret before the door moves; get() yields nothing if no
                               // registered door or trapdoor stands there.
                               if (auto door = get(s, pos)) door->toggle(player);
                             },
                         .on_skeleton_key_use =
                             [refusal, phrase](Server& s, Vec3s pos, ObjectHandle player, const std::string& secret) {
                               return skeleton_key_use(s, pos, player, secret, refusal, phrase);
                             }});
}

bool door_access(Server& server, Vec3s pos, ObjectHandle player) {
  // This lets code open a door on nobody's behalf, as DoorHandle::open() does when called without
  // an argument.
  if (!player) return true;
  const qv::PlayerObject* p = server.objects().get_player(player);
  // A handle that belongs to no player leaves the name empty, and then only a door without an
  // owner lets it pass.
  const std::string name = p ? p->name() : "";
  if (p && server.check_player_privs(name, {"protection_bypass"}).first) return true;
  const qv::NodeMeta* meta = server.map().find_meta(pos);
  // Missing metadata reads as empty fields, so such a door counts as unowned.
  auto field = [&](const char* key) { return meta ? meta->get_string(key) : std::string(); };
  if (p) {
    // Tested before the owner, so an owner who holds a key with the wrong secret is refused until
    // another item is wielded.
    const ItemStack wielded = p->get_wielded_item();
    if (wielded.name == "default:key") {
      // A key decides alone: one without a secret matches nothing, not even an unkeyed lock.
      const std::string secret = default_::key_secret(wielded);
      return !secret.empty() && secret == field("key_lock_secret");
    }
  }
  const std::string owner = field("doors_owner");
  return owner.empty() || owner == name;
}

// Right-clicks pass the node they already have; DoorHandle passes none and the world is read
// instead. The access test comes before the sound and the swap, so a refused player neither hears
// nor changes anything.
bool door_toggle(Server& s, Vec3s pos, std::optional<NodeInfo> node, ObjectHandle player) {
  const NodeInfo n = node ? *node : s.node_info(pos);
  const DoorInfo* info = door_info_of(s, n.name);
  if (!info) return false;
  const int state = door_state(s.map().find_meta(pos), n.name);
  if (!door_access(s, pos, player)) return false;
  // Flips the lowest bit, which means open, and leaves the hinge bit alone: 0 and 1 change places,
  // as do 2 and 3.
  const int next = state ^ 1;
  const std::string& sound = next % 2 == 0 ? info->sound_close : info->sound_open;
  qv::builtin::play_door_sound(s, pos, sound);
  // Only the facing counts: a param2 written outside 0..3 toggles as its value mod 4.
  const int facing = n.param2 % 4;
  // The two meshes mirror each other, so a turn changes both mesh and facing. Left hinge, facing
  // 0: opening to state 1 gives "_b" with facing 1, and closing gives "_a" with (1 + 3) % 4 = 0.
  // Right hinge, facing 0: opening to state 3 gives "_a" with facing 3, and closing gives "_b"
  // with (3 + 1) % 4 = 0. The two steps must add up to 4, or the door would creep round with use.
  const bool to_a = next == 0 || next == 3;
  const std::string target = info->name + (to_a ? "_a" : "_b");
  const auto id = s.map().nodes().id(target);
  if (!id) return false;
  s.map().swap_node(pos, qv::Node(*id, n.param1, static_cast<uint8_t>((facing + (to_a ? 3 : 1)) % 4)));
  // swap_node has kept the metadata, owner and lock included, so only the state needs writing. A
  // door that had none stored gets one at its first toggle.
  if (qv::NodeMeta* meta = s.map().meta(pos)) {
    meta->set_int("state", next);
    s.map().mark_modified(pos);
  }
  return true;
}

// A trapdoor keeps no state in metadata: the node name tells whether it is open, and swapping to
// the partner name is the whole change. Access follows the same rule as for doors.
bool trapdoor_toggle(Server& s, Vec3s pos, std::optional<NodeInfo> node, ObjectHandle player) {
  const NodeInfo n = node ? *node : s.node_info(pos);
  const qv::NodeDef* def = s.registry().node_def(n.name);
  const TrapdoorInfo* info = def ? def->ext.get<TrapdoorInfo>() : nullptr;
  if (!info) return false;
  if (!door_access(s, pos, player)) return false;
  // Chosen by the state before the swap, so an open trapdoor plays its closing sound.
  qv::builtin::play_door_sound(s, pos, qv::builtin::trapdoor_is_open(n.name) ? info->sound_close : info->sound_open);
  return qv::builtin::swap_keeping_params(s, pos, n, qv::builtin::trapdoor_partner(n.name));
}

// Only the owner may cut a key for the lock; protection_bypass is not consulted here. Anyone else
// is recorded as a violation, gets `refusal` in chat and receives no lock.
std::optional<default_::KeyLock> skeleton_key_use(Server& s, Vec3s pos, ObjectHandle player,
                                                  const std::string& new_secret, const std::string& refusal,
                                                  const std::string& phrase) {
  const std::string name = qv::builtin::player_name_of(s, player);
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return std::nullopt;
  const std::string owner = meta->get_string("doors_owner");
  if (name != owner) {
    s.record_protection_violation(pos, name);
    s.chat_send_player(name, refusal);
    return std::nullopt;
  }
  // The first secret stays for ever, so every key cut for the lock keeps opening it.
  if (meta->get_string("key_lock_secret").empty()) {
    meta->set_string("key_lock_secret", new_secret);
    s.map().mark_modified(pos);
  }
  // Returns the stored secret, which need not be `new_secret`: if the lock already holds "a" and a
  // key is offered with "b", the key is cut with "a".
  return default_::KeyLock{meta->get_string("key_lock_secret"), phrase, owner};
}

void convert_legacy_door(Server& s, Vec3s pos, const NodeInfo& node, const std::string& name) {
  const bool open = qv::ends_with(node.name, "_b_2");
  // Without metadata the hinge is taken to be on the left.
  const qv::NodeMeta* old = s.map().find_meta(pos);
  const bool right = old && old->get_int("right") == 1;
  // closed left 0, closed right 3, open left 1, open right 2: the older layout's own numbering.
  const int state = open ? (right ? 2 : 1) : (right ? 3 : 0);
  // Closed doors become "_a" with state 0 or 3, open ones "_b" with state 1 or 2. That is the
  // pairing of state and mesh door_toggle uses, so the next toggle carries on from it.
  const auto id = s.map().nodes().id(name + (open ? "_b" : "_a"));
  if (!id) return;
  const uint8_t p = node.param2;
  s.map().swap_node(pos, qv::Node(*id, node.param1, p));
  if (qv::NodeMeta* meta = s.map().meta(pos)) {
    meta->set_int("state", state);
    s.map().mark_modified(pos);
  }
  const bool hidden_turned = state == 1 || state == 2;
  // Replaces whatever the older layout had above. An open door with param2 2 gets a hidden node
  // with (2 + 3) % 4 = 1; a closed one passes its param2 on unchanged.
  s.set_node(pos + Vec3s{0, 1, 0}, {kHidden, 0, static_cast<uint8_t>(hidden_turned ? (p + 3) % 4 : p)});
}

// A door without a stored state reports closed, which agrees with door_state, whose fallbacks 0
// and 2 are both even.
bool DoorHandle::state() const {
  const NodeInfo n = server_->node_info(pos);
  if (trapdoor_) return qv::ends_with(n.name, "_open");
  const qv::NodeMeta* meta = server_->map().find_meta(pos);
  return meta && meta->get_int("state") % 2 == 1;
}

bool DoorHandle::toggle(ObjectHandle player) {
  return trapdoor_ ? trapdoor_toggle(*server_, pos, std::nullopt, player)
                   : door_toggle(*server_, pos, std::nullopt, player);
}

// The state is checked first, so opening an open door returns false without a sound or an access
// test.
bool DoorHandle::open(ObjectHandle player) { return !state() && toggle(player); }
bool DoorHandle::close(ObjectHandle player) { return state() && toggle(player); }

// The sets hold full node names such as "doors:door_wood_a", so the position of a door's upper
// half gives nothing.
std::optional<DoorHandle> get(Server& server, Vec3s pos) {
  const DoorsState& st = server.state<DoorsState>();
  const std::string name = server.node_info(pos).name;
  if (st.registered_doors.count(name)) return DoorHandle(server, pos, false);
  if (st.registered_trapdoors.count(name)) return DoorHandle(server, pos, true);
  return std::nullopt;
}

void register_(Server& server, std::string name, DoorDef def) {
  // Has to come first: the item, both nodes, the conversion handler and the dungeon key lookup are
  // all built from the completed name.
  if (name.find(':') == std::string::npos) name = "doors:" + name;
  qv::Registry& reg = server.registry();
  register_conversion(server, name);
  const bool protected_door = def.protected_door;
  reg.register_craftitem(":" + name, {
                                         .description = def.description,
                                         .inventory_image = def.inventory_image,
                                         .on_place =
                                             qv::builtin::passing_click([name, protected_door](Server& s, ItemStack stack, ObjectHandle placer,
                                                                    const PointedThing& pt) {
                                               // The item places the door through this closure,
                                               // which carries the name and the protection flag;
                                               // the item has no node of its own.
                                               return place_door(s, name, protected_door, std::move(stack), placer, pt);
                                             }),
                                     });
  if (!def.recipe.empty())
    server.crafts().register_craft({.output = name, .recipe = def.recipe}, server.current_modname());
  // Set before door_node copies the groups, so both nodes get them. The craft item above is
  // registered without groups and is what players find in the creative inventory.
  def.groups["not_in_creative_inventory"] = 1;
  def.groups["door"] = 1;
  const DoorInfo info{.name = name,
                      .sound_close = def.sound_close,
                      .sound_open = def.sound_open,
                      .protected_door = protected_door,
                      .dungeon_key = dungeon_key_of(name)};
  reg.register_node(":" + name + "_a", door_node(name, def, info, "door_a.obj"));
  reg.register_node(":" + name + "_b", door_node(name, def, info, "door_b.obj"));
  DoorsState& st = server.state<DoorsState>();
  // Both nodes are entered, since get() must find the door whichever way it is turned.
  st.registered_doors.insert(name + "_a");
  st.registered_doors.insert(name + "_b");
}

void register_door(Server& server, std::string name, DoorDef def) {
  // Either flag is enough to protect the door; from here on only `protected_door` counts.
  if (def.only_placer_can_open) def.protected_door = true;
  def.only_placer_can_open = false;
  if (def.tiles.empty()) {
    qv::Tile tile(def.protected_door ? "doors_door_steel.png" : "doors_door_wood.png");
    tile.backface_culling = true;
    def.tiles = {tile};
    // Everything before the colon; a name without one is logged whole as the mod, because find()
    // then returns npos.
    const std::string mod = name.substr(0, name.find(':'));
    server.log().warning(mod + " registered door \"" + name +
                         "\" using deprecated API method \"doors.register_door()\" but did not provide the \"tiles\" "
                         "parameter. A fallback tiledef will be used instead.");
  }
  register_(server, std::move(name), std::move(def));
}

// Fills the space above the lower node so that nothing can be built into it. It cannot be pointed
// at, dug or flooded and drops nothing, because it comes and goes with the lower node.
qv::NodeDef hidden_def() {
  qv::NodeDef def{
      .description = "Hidden Door Segment",
      .groups = {{"not_in_creative_inventory", 1}},
      .drawtype = "nodebox",
      .tiles = {"doors_blank.png"},
      .paramtype = "light",
      .paramtype2 = "facedir",
      .walkable = true,
      .pointable = false,
      .diggable = false,
      .buildable_to = false,
      .floodable = false,
      .sunlight_propagates = true,
      .drop = "",
  };
  // A post 1/16 wide in the top of the node, which param2 turns to the hinge corner.
  def.collision_box = {.type = "fixed",
                       .fixed = {{-15.0f / 32, 13.0f / 32, -15.0f / 32, -13.0f / 32, 0.5f, -13.0f / 32}}};
  // A blast must not take the upper half alone; for a plain door, blast_plain_door on the lower
  // node removes both.
  def.ext.set(default_::blast_proof());
  return def;
}

}  // namespace ashenvael::doors
