// Item handling of the server layer: the standard behaviour of items that have no callback of
// their own — placing nodes (param2 by the placer's look, the pointed face or place_param2),
// rotate-and-place for pillars, right-click hand-over, dropping, eating with the replaceable
// eating step, digging with drops into the digger's inventory, punching, and spawning dropped
// items. The module's init installs these as the server's ItemDefaults.
//
// Placement order (item_place_node): refuse unloaded, occupied and protected places; write the
// node; after_place_node; the on_placenode callbacks; then one item is taken unless creative
// placement applies or a callback answered true.
// Eating order (the standard eating step): the on_item_eat callbacks in registration order (the
// first that answers a stack ends the loop and that stack is the result); otherwise the eater's
// health changes, one item is used and the replacement is given.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace qv::builtin {

// The eating step: (server, hp_change, replace_with, stack, user, pointed) → the stack left in hand.
using EatStepFn = std::function<std::optional<ItemStack>(Server&, int hp_change, const std::string& replace_with,
                                                         ItemStack, ObjectHandle user, const PointedThing&)>;

// Replaceable parts of item handling, one per server (server.state<ItemHandling>()).
struct ItemHandling {
  // Whether a player places and digs without using up items; empty = the setting `creative_mode`.
  std::function<bool(Server&, const std::string& player_name)> is_creative_enabled;
};

bool is_creative_enabled(Server& server, const std::string& player_name);

// The name of a player object ("" for entities and stale handles).
std::string player_name_of(Server& server, ObjectHandle ref);

// --- placing ---
// The cell item_place_node puts a node into: the pointed node itself when it can be built into (a
// grass tuft), else the cell above the pointed face. A node of several cells builds its other
// parts from here.
Vec3s place_target(Server& server, const PointedThing& pointed);
// Places the stack's node (see the order above). `param2` forces the orientation;
// prevent_after_place skips after_place_node. Answers the stack left in hand (nullopt = unchanged).
std::optional<ItemStack> item_place_node(Server& server, ItemStack stack, ObjectHandle placer,
                                         const PointedThing& pointed, std::optional<uint8_t> param2 = std::nullopt,
                                         bool prevent_after_place = false);
// The facedir that turns a node's top toward the pointed face (upright on floors and ceilings,
// turned by the placer's look; lying along the face's axis on walls). invert_wall swaps the two.
uint8_t rotate_param2(Vec3s under, Vec3s above, Vec3f placer_look, bool invert_wall = false);
std::optional<ItemStack> rotate_and_place(Server& server, ItemStack stack, ObjectHandle placer,
                                          const PointedThing& pointed, bool invert_wall = false);
// An item's place action that first hands the click where the plain placement does: to the
// pointed node's stored form or right-click handler unless the placer sneaks (placeable things:
// seeds, saplings, doors, buckets, keys); tools that act on the node itself take it.
template <typename Fn>
ItemPlaceFn passing_click(Fn fn) {
  return [fn = std::move(fn)](Server& server, ItemStack stack, ObjectHandle placer,
                              const PointedThing& pointed) -> std::optional<ItemStack> {
    if (server.pass_click_to_node(placer, pointed)) return std::nullopt;
    return fn(server, std::move(stack), placer, pointed);
  };
}
// Right-click with an item: the pointed node's on_rightclick (unless the placer sneaks), else a
// node item is placed; an object is right-clicked.
std::optional<ItemStack> item_place(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                    std::optional<uint8_t> param2 = std::nullopt);
std::optional<ItemStack> item_place_object(Server& server, ItemStack stack, ObjectHandle placer,
                                           const PointedThing& pointed);
// Using an item in the air does nothing by default.
std::optional<ItemStack> item_secondary_use(Server& server, ItemStack stack, ObjectHandle user,
                                            const PointedThing& pointed);

// --- dropping ---
// Throws the stack as a dropped item: from a player, from eye height in the look direction;
// otherwise at pos. Answers what is left in hand (empty when dropped).
std::optional<ItemStack> item_drop(Server& server, ItemStack stack, ObjectHandle dropper, Vec3f pos);

// --- eating ---
// An on_use function that eats the item through do_item_eat.
ItemUseFn item_eat(int hp_change, std::string replace_with = "");
// Runs the server's current eating step (ItemDefaults::eat; a mod may replace it).
std::optional<ItemStack> do_item_eat(Server& server, int hp_change, const std::string& replace_with, ItemStack stack,
                                     ObjectHandle user, const PointedThing& pointed);
// The standard eating step (see the order above).
std::optional<ItemStack> standard_eat_step(Server& server, int hp_change, const std::string& replace_with,
                                           ItemStack stack, ObjectHandle user, const PointedThing& pointed);

// --- digging and punching ---
// The standard dig (can_dig, protection, tool wear, drops through handle_node_drops, removal,
// after_dig_node, on_dignode); false when refused.
bool node_dig(Server& server, Vec3s pos, const NodeInfo& node, ObjectHandle digger);
void node_punch(Server& server, Vec3s pos, const NodeInfo& node, ObjectHandle puncher, const PointedThing& pointed);
// Runs the server's current drop handler (ItemDefaults::handle_node_drops).
void handle_node_drops(Server& server, Vec3s pos, const std::vector<ItemStack>& drops, ObjectHandle digger);
// The standard one: into the digger's "main"; what does not fit (or everything, without a
// player digger) is dropped at pos.
void standard_handle_node_drops(Server& server, Vec3s pos, const std::vector<ItemStack>& drops, ObjectHandle digger);

// --- dropped items ---
// Spawns the stack as a "__builtin:item" at pos; a null handle for an empty stack.
ObjectHandle add_item(Server& server, Vec3f pos, const ItemStack& stack);
// As add_item, thrown up and sideways by a random whole velocity (x, z in -10/9..10/9, y 5).
ObjectHandle drop_item_scattered(Server& server, Vec3f pos, const ItemStack& stack);
// Drops what did not fit into an inventory (a leftover may hold any count) at pos, as dropped
// items of at most the item's stack maximum each, the last one holding the rest; each is made
// by spawn (add_item: at rest; drop_item_scattered or drop_item: thrown). At most
// kMaxLeftoverStacks stacks drop (a "main" list's worth), so one leftover cannot flood the world
// with objects; what lies beyond is not dropped: it is logged and given back (empty when
// everything dropped). An empty stack drops nothing.
inline constexpr int kMaxLeftoverStacks = 32;
using ItemSpawnFn = ObjectHandle (*)(Server&, Vec3f, const ItemStack&);
ItemStack drop_leftover(Server& server, Vec3f pos, const ItemStack& leftover, ItemSpawnFn spawn = add_item);

// The module's init: fills the server's ItemDefaults.
void init_item_handling(ModContext& ctx);

}  // namespace qv::builtin
