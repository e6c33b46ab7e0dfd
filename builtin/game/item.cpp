/*
 * Carries out what players do with items: placing, dropping, eating and passing on dig drops.
 * Actions take the stack by value and answer the stack to leave in hand, or nullopt when the
 * caller's stack is to stay unchanged. Placing works out a target cell and an orientation, checks
 * both, writes the node and then runs callbacks that may keep the item from being used up. Eating
 * and node drops go through replaceable functions in the server's ItemDefaults, with the standard
 * versions as fallback. Whatever does not fit into an inventory ends in drop_leftover, which
 * spawns it as item entities.
 */
#include "builtin/game/item.h"

#include <algorithm>
#include <cmath>

#include "builtin/game/item_entity.h"
#include "engine/world/direction.h"

namespace qv::builtin {

namespace {

bool is_facedir(const std::string& p2) { return p2 == "facedir" || p2 == "colorfacedir"; }
bool is_wallmounted(const std::string& p2) { return p2 == "wallmounted" || p2 == "colorwallmounted"; }

// Answers nullptr for a position that is not loaded or holds the ignore node; `info` is written
// only on success.
const NodeDef* loaded_def(Server& server, Vec3s pos, NodeInfo& info) {
  auto n = server.map().get_node_or_none(pos);
  if (!n || n->is_ignore()) return nullptr;
  const NodeDef& def = server.registry().node(n->content);
  info = {server.registry().node_name(n->content), n->param1, n->param2};
  return &def;
}

// The orientation a node gets when placed at `to`, pointed at `under` from `above`.
uint8_t placement_param2(Server& server, const NodeDef& def, const ItemStack& stack, ObjectHandle placer, Vec3s under,
                         Vec3s above, Vec3s to) {
  // place_param2 is just the starting value: a wallmounted node overwrites it below, a facedir
  // node only when the placer's object exists.
  uint8_t p2 = def.has_place_param2 ? def.place_param2 : 0;
  if (is_wallmounted(def.paramtype2)) {
    // Points from the free cell into the pointed node, toward the support: a floor click gives (0,
    // -1, 0).
    Vec3s d = under - above;
    p2 = dir_to_wallmounted(Vec3f(d));
  } else if (is_facedir(def.paramtype2)) {
    if (const ServerObject* o = server.objects().get(placer)) {
      Vec3f d = Vec3f(to) - o->get_pos();
      p2 = dir_to_facedir(d);
    }
  }
  // Coloured nodes keep the palette index the item carries in the bits above the orientation.
  if (auto idx = stack.meta.get_int(ItemMeta::kPaletteIndex)) {
    // The masks keep 5 bits for a facedir and 3 for a wallmounted direction. A colorfacedir node
    // with p2 = 5 and palette index 0x43 gets 5 | 0x40 = 0x45; the index's low bits are dropped.
    if (def.paramtype2 == "color") p2 = static_cast<uint8_t>(*idx);
    else if (def.paramtype2 == "colorfacedir") p2 = static_cast<uint8_t>((p2 & 0x1f) | (*idx & 0xe0));
    else if (def.paramtype2 == "colorwallmounted") p2 = static_cast<uint8_t>((p2 & 0x07) | (*idx & 0xf8));
  }
  return p2;
}

// Where an attached node hangs, by the same rules the map uses for support.
Vec3s attachment_offset(const NodeDef& def, uint8_t param2) {
  // Rating 3 hangs from the node below, 4 from the one above, and 2 follows the facedir if there
  // is one. Other ratings follow the wallmounted direction; without a direction the support is the
  // node below.
  const int rating = group_rating(def.groups, "attached_node");
  if (rating == 3) return {0, -1, 0};
  if (rating == 4) return {0, 1, 0};
  if (rating == 2) return is_facedir(def.paramtype2) ? facedir_to_dir(param2) : Vec3s{0, -1, 0};
  return is_wallmounted(def.paramtype2) ? wallmounted_to_dir(param2) : Vec3s{0, -1, 0};
}

bool attached_support_ok(Server& server, const NodeDef& def, Vec3s pos, uint8_t param2) {
  if (group_rating(def.groups, "attached_node") == 0) return true;
  auto s = server.map().get_node_or_none(pos + attachment_offset(def, param2));
  // A support that is not loaded cannot be judged, so it does not block the placement.
  if (!s || s->is_ignore()) return true;
  return server.registry().node(s->content).walkable;
}

// Runs the place callbacks; true when one asks that the item is not taken.
bool run_place_callbacks(Server& server, Vec3s pos, const NodeInfo& newnode, ObjectHandle placer,
                         const NodeInfo& oldnode, const ItemStack& stack, const PointedThing& pointed) {
  return server.events().on_placenode.run_any_true(server, pos, newnode, placer, oldnode, stack, pointed);
}

}  // namespace

bool is_creative_enabled(Server& server, const std::string& player_name) {
  auto& h = server.state<ItemHandling>();
  if (h.is_creative_enabled) return h.is_creative_enabled(server, player_name);
  return server.settings().get_bool("creative_mode").value_or(false);
}

std::string player_name_of(Server& server, ObjectHandle ref) {
  const PlayerObject* p = server.objects().get_player(ref);
  return p ? p->name() : std::string();
}

// Expects a node to be pointed at. If the registry has no definition for that node, the cell above
// the face is chosen.
Vec3s place_target(Server& server, const PointedThing& pointed) {
  const NodeDef* under = server.registry().node_def(server.node_info(pointed.under).name);
  return under && under->buildable_to ? pointed.under : pointed.above;
}

// Each refusal answers nullopt before anything is written, so the caller's stack stays whole. The
// name is empty when the placer is not a player, and the protection check then runs with that
// empty name.
std::optional<ItemStack> item_place_node(Server& server, ItemStack stack, ObjectHandle placer,
                                         const PointedThing& pointed, std::optional<uint8_t> param2,
                                         bool prevent_after_place) {
  if (pointed.type != PointedThing::Type::Node || stack.empty()) return std::nullopt;
  const ItemDef* def = stack.get_definition(server.registry());
  const std::string who = player_name_of(server, placer);
  Log& log = server.log();
  if (!def || !def->is_node()) {
    log.info(who + " tried to place non-node item " + stack.name);
    return std::nullopt;
  }
  NodeInfo under_node, target_node;
  const NodeDef* under_def = loaded_def(server, pointed.under, under_node);
  if (!under_def) {
    log.info(who + " tried to place " + def->name + " at unloaded position " + to_string(pointed.under));
    return std::nullopt;
  }
  const Vec3s to = place_target(server, pointed);
  // The target can lie across a block border from the pointed node, so it needs its own check for
  // being loaded. target_node also keeps the old node for the callbacks, as set_node overwrites
  // it.
  const NodeDef* target_def = loaded_def(server, to, target_node);
  if (!target_def) {
    log.info(who + " tried to place " + def->name + " at unloaded position " + to_string(to));
    return std::nullopt;
  }
  if (!target_def->buildable_to) {
    log.info(who + " tried to place " + def->name + " at occupied position " + to_string(to));
    return std::nullopt;
  }
  if (server.is_protected(to, who)) {
    log.action(who + " tried to place " + def->name + " at protected position " + to_string(to));
    server.record_protection_violation(to, who);
    return std::nullopt;
  }
  // A forced param2 is used as it is, without place_param2 or the item's palette index. The
  // support check must follow, because the direction to the support depends on this value.
  const uint8_t p2 = param2 ? *param2 : placement_param2(server, *def, stack, placer, pointed.under, pointed.above, to);
  if (!attached_support_ok(server, *def, to, p2)) {
    log.info(who + " tried to place " + def->name + " without support at " + to_string(to));
    return std::nullopt;
  }
  const NodeInfo newnode{def->name, 0, p2};
  log.action(who + " places node " + def->name + " at " + to_string(to));
  // The node is written before the callbacks so that they find it in the map; if writing fails,
  // neither they nor the item use happen.
  if (!server.set_node(to, newnode)) return std::nullopt;

  bool keep_item = false;
  if (!prevent_after_place && def->after_place_node)
    keep_item = def->after_place_node(server, to, placer, stack, pointed);
  // These callbacks run even when after_place_node has already asked to keep the item; one true
  // answer from either is enough.
  if (run_place_callbacks(server, to, newnode, placer, target_node, stack, pointed)) keep_item = true;
  if (!keep_item && !is_creative_enabled(server, who)) stack.take_item(1);
  return stack;
}

// The face points from the pointed node to the free cell: (0, 1, 0) on a floor, (0, -1, 0) under a
// ceiling, and y = 0 on a wall.
uint8_t rotate_param2(Vec3s under, Vec3s above, Vec3f placer_look, bool invert_wall) {
  const Vec3s face = above - under;
  bool wall = face.y == 0;
  if (invert_wall) wall = !wall;
  if (!wall) {
    // Upright, turned toward the placer; a ceiling face flips the node upside down.
    const uint8_t turn = dir_to_facedir(placer_look);
    // Facedir values 20 to 23 are the four turns with the top pointing down, so a turn of 1 gives
    // 21 under a ceiling and 1 on a floor.
    return face.y < 0 && !invert_wall ? static_cast<uint8_t>(20 + turn) : turn;
  }
  // Lying along the pointed face's axis (its top toward the face; with invert_wall on a floor,
  // along the placer's look).
  Vec3s top = face;
  // An inverted floor or ceiling click has a vertical face, which names no lying axis; the look,
  // snapped to a horizontal direction, supplies one.
  if (face.y != 0) top = facedir_to_dir(dir_to_facedir(placer_look));
  // Each axis starts a group of four facedir values, and the first of the group is used. Clicking
  // the +x side of a node gives the face (1, 0, 0) and so 12.
  if (top.z > 0) return 4;   // axis +z
  if (top.z < 0) return 8;   // axis -z
  if (top.x > 0) return 12;  // axis +x
  return 16;                 // axis -x
}

std::optional<ItemStack> rotate_and_place(Server& server, ItemStack stack, ObjectHandle placer,
                                          const PointedThing& pointed, bool invert_wall) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  // A click the node accepts ends here, before any placing, and leaves the stack unchanged.
  if (server.pass_click_to_node(placer, pointed)) return std::nullopt;
  // Placers that are not players count as looking along +z.
  Vec3f look{0, 0, 1};
  if (const PlayerObject* p = server.objects().get_player(placer)) look = p->get_look_dir();
  const uint8_t p2 = rotate_param2(pointed.under, pointed.above, look, invert_wall);
  return item_place_node(server, std::move(stack), placer, pointed, p2);
}

// Does nothing if the object is already gone; the stack comes back unchanged either way.
std::optional<ItemStack> item_place_object(Server& server, ItemStack stack, ObjectHandle placer,
                                           const PointedThing& pointed) {
  if (pointed.type == PointedThing::Type::Object && server.objects().get(pointed.ref))
    server.objects().right_click(server, pointed.ref, placer);
  return stack;
}

std::optional<ItemStack> item_place(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                    std::optional<uint8_t> param2) {
  if (pointed.type == PointedThing::Type::Object) return item_place_object(server, std::move(stack), placer, pointed);
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const PlayerObject* p = server.objects().get_player(placer);
  // Only a player can sneak, so for any other placer the node's handler, if it has one, takes the
  // click.
  const bool sneaking = p && p->get_player_control().sneak;
  NodeInfo under;
  const NodeDef* under_def = loaded_def(server, pointed.under, under);
  // When the pointed node is not loaded its handler is skipped, and item_place_node then refuses
  // the placement itself.
  if (under_def && under_def->on_rightclick && !sneaking)
    return under_def->on_rightclick(server, pointed.under, under, placer, std::move(stack), pointed);
  const ItemDef* def = stack.get_definition(server.registry());
  if (def && def->is_node()) return item_place_node(server, std::move(stack), placer, pointed, param2);
  return std::nullopt;
}

std::optional<ItemStack> item_secondary_use(Server&, ItemStack, ObjectHandle, const PointedThing&) {
  return std::nullopt;
}

std::optional<ItemStack> item_drop(Server& server, ItemStack stack, ObjectHandle dropper, Vec3f pos) {
  if (stack.empty()) return std::nullopt;
  Vec3f vel{0, 0, 0};
  // A player's own position replaces the `pos` argument. Looking level along +x throws the item at
  // (2.9, 2, 0).
  if (const PlayerObject* p = server.objects().get_player(dropper)) {
    pos = p->get_pos() + Vec3f{0, 1.2f, 0};
    const Vec3f dir = p->get_look_dir();
    vel = dir * 2.9f + Vec3f{0, 2.0f, 0};
  }
  ObjectHandle ref = add_item(server, pos, stack);
  // Nothing was spawned, so nullopt leaves the stack in hand; the empty stack is answered only
  // once the entity exists.
  if (!ref) return std::nullopt;
  if (ServerObject* o = server.objects().get(ref)) o->set_velocity(vel);
  return ItemStack();
}

ItemUseFn item_eat(int hp_change, std::string replace_with) {
  // The eating step is looked up at each use, not when this function is built, so a step replaced
  // later still applies to items already defined.
  return [hp_change, replace_with = std::move(replace_with)](Server& server, ItemStack stack, ObjectHandle user,
                                                             const PointedThing& pointed) {
    return do_item_eat(server, hp_change, replace_with, std::move(stack), user, pointed);
  };
}

std::optional<ItemStack> do_item_eat(Server& server, int hp_change, const std::string& replace_with, ItemStack stack,
                                     ObjectHandle user, const PointedThing& pointed) {
  auto& step = server.item_defaults().eat;
  if (step) return step(server, hp_change, replace_with, std::move(stack), user, pointed);
  return standard_eat_step(server, hp_change, replace_with, std::move(stack), user, pointed);
}

std::optional<ItemStack> standard_eat_step(Server& server, int hp_change, const std::string& replace_with,
                                           ItemStack stack, ObjectHandle user, const PointedThing& pointed) {
  PlayerObject* p = server.objects().get_player(user);
  if (!p || stack.empty()) return std::nullopt;
  std::optional<ItemStack> answer;
  server.events().on_item_eat.for_each([&](const auto& e) {
    // for_each goes through the whole list, so the test on `answer` is what keeps later callbacks
    // from running once one has answered.
    if (!answer && e.fn) answer = e.fn(server, hp_change, replace_with, stack, user, pointed);
  });
  if (answer) return answer;

  const ItemDef* def = stack.get_definition(server.registry());
  if (def) {
    auto s = def->sounds.find("eat");
    SoundSpec spec = s != def->sounds.end() ? s->second : SoundSpec{"player_eat", 0.3f, 1.0f};
    server.objects().sound_play(spec, SoundParams{.object = user, .gain = spec.gain, .max_hear_distance = 16});
  }
  server.log().action(p->name() + " eats " + stack.name);
  server.objects().set_hp(server, user, p->get_hp() + hp_change, HpChangeReason{.type = HpChangeType::SetHp});
  stack.take_item(1);
  if (!replace_with.empty()) {
    ItemStack replacement = ItemStack::from_string(server.registry(), replace_with);
    // Eating the last item puts the replacement straight into the hand. With three items, two stay
    // in hand and the replacement goes into "main", dropping at the player's position if there is
    // no room.
    if (stack.empty()) {
      stack = replacement;
    } else if (PlayerObject* still = server.objects().get_player(user)) {
      ItemStack left = still->inventory().add_item(server.registry(), "main", replacement);
      drop_leftover(server, still->get_pos(), left);
    }
  }
  return stack;
}

bool node_dig(Server& server, Vec3s pos, const NodeInfo& node, ObjectHandle digger) {
  return server.node_dig(pos, node, digger).ok;
}

void node_punch(Server& server, Vec3s pos, const NodeInfo& node, ObjectHandle puncher, const PointedThing& pointed) {
  server.node_punch(pos, node, puncher, pointed);
}

void handle_node_drops(Server& server, Vec3s pos, const std::vector<ItemStack>& drops, ObjectHandle digger) {
  auto& fn = server.item_defaults().handle_node_drops;
  if (fn) return fn(server, pos, drops, digger);
  standard_handle_node_drops(server, pos, drops, digger);
}

void standard_handle_node_drops(Server& server, Vec3s pos, const std::vector<ItemStack>& drops, ObjectHandle digger) {
  PlayerObject* p = server.objects().get_player(digger);
  for (const ItemStack& drop : drops) {
    ItemStack left = drop;
    // Without a player the whole drop counts as left over; with one, a drop that fits leaves an
    // empty stack, which drop_leftover ignores.
    if (p) left = p->inventory().add_item(server.registry(), "main", left);
    drop_leftover(server, Vec3f(pos), left, drop_item_scattered);
  }
}

ObjectHandle add_item(Server& server, Vec3f pos, const ItemStack& stack) {
  if (stack.empty()) return {};
  return spawn_item_entity(server, pos, stack);
}

ObjectHandle drop_item_scattered(Server& server, Vec3f pos, const ItemStack& stack) {
  ObjectHandle ref = add_item(server, pos, stack);
  // A null handle from add_item finds no object, so the random numbers are drawn only for an item
  // that was spawned.
  if (ServerObject* o = server.objects().get(ref)) {
    const float a = static_cast<float>(server.random().random(-10, 10));
    const float b = static_cast<float>(server.random().random(-10, 10));
    o->set_velocity({a / 9.0f, 5.0f, b / 9.0f});
  }
  return ref;
}

ItemStack drop_leftover(Server& server, Vec3f pos, const ItemStack& leftover, ItemSpawnFn spawn) {
  if (leftover.empty()) return {};
  const int most = leftover.get_stack_max(server.registry());
  ItemStack rest = leftover;
  // take_item lowers `rest` by up to `most` each round: 250 items with a maximum of 99 drop as 99,
  // 99 and 52. With that maximum the cap is reached at 32 * 99 = 3168 items.
  for (int stacks = 0; stacks < kMaxLeftoverStacks && !rest.empty(); ++stacks)
    spawn(server, pos, rest.take_item(most));
  if (!rest.empty())
    server.log().warning("drop_leftover: " + rest.to_string() + " not dropped (at most " +
                         std::to_string(kMaxLeftoverStacks) + " stacks drop)");
  return rest;
}

void init_item_handling(ModContext& ctx) {
  ItemDefaults& d = ctx.server().item_defaults();
  // Wrapped in a lambda because a function pointer does not carry item_place_node's default
  // arguments. This path does not look at the pointed node's on_rightclick; item_place does.
  d.place = [](Server& s, ItemStack st, ObjectHandle u, const PointedThing& pt) {
    return item_place_node(s, std::move(st), u, pt);
  };
  d.drop = item_drop;
  d.eat = standard_eat_step;
  d.handle_node_drops = standard_handle_node_drops;
}

}  // namespace qv::builtin
