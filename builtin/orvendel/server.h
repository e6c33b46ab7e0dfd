// The app's server helpers (`orvendel/server`): the three extra callback lists, the chat channel
// to the native client, the server's bridge operations forwarding to OrvendelSvr, and the item
// utilities add_item_to_player and drop_item.
//
// Callback lists (OrvendelLists, one per server): a registration appends the function with the
// mod being loaded as its origin; the lists are never cleared while the server runs.
//   registered_on_inventory_changes  run by on_inventory_change(player): every function, in
//                                    order. The server module watches the players' inventories
//                                    and raises it at the end of each step in which a player's
//                                    inventory changed (once for several changes in one step).
//   registered_on_kill_mobs          run by on_kill_mob(mob, killer), which the first game's
//                                    creature framework calls once per creature a hit kills.
//   registered_on_server_init_success  run once per server start, after every mod loaded and
//                                    the registries are final, in order, without arguments.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "builtin/common/bridge.h"
#include "engine/server/server.h"

namespace qv::builtin {

// The killed creature as the kill hook sees it: its handle (it may already be going away) and
// its registered name.
struct KilledMob {
  ObjectHandle ref;
  std::string name;
};

using InventoryChangeFn = std::function<void(Server&, ObjectHandle player)>;
using KillMobFn = std::function<void(Server&, const KilledMob& mob, ObjectHandle killer)>;
using ServerInitFn = std::function<void(Server&)>;

struct OrvendelLists {
  CallbackList<InventoryChangeFn> registered_on_inventory_changes;
  CallbackList<KillMobFn> registered_on_kill_mobs;
  CallbackList<ServerInitFn> registered_on_server_init_success;
  bool server_init_ran = false;
  std::map<std::string, Inventory, std::less<>> inventory_seen;  // last inventory per player
};

void register_on_inventory_change(Server& server, InventoryChangeFn fn);
void on_inventory_change(Server& server, ObjectHandle player);
void register_on_kill_mob(Server& server, KillMobFn fn);
void on_kill_mob(Server& server, const KilledMob& mob, ObjectHandle killer);
void register_on_server_init_success(Server& server, ServerInitFn fn);

// Sends the player "$chatgui>" followed by text; the native client shows text as a notice.
void chat_send_player_gui_info(Server& server, const std::string& name, const std::string& text);

// --- server bridge: each passes its name and its arguments to OrvendelSvr ---
struct OrvendelSvrBridge {
  Forwarder forward;  // unconnected until the bridge module ran (or without a shell)
};
Value set_subgame_strings(Server& server, const std::vector<std::string>& lines);
// A flat list: group key, example item, group key, example item...
Value set_subgame_group_item_names(Server& server, const std::vector<std::string>& pairs);
Value gettext(Server& server, const std::string& text);
// The text translated through gettext; the text itself when the shell gives no text back.
std::string fgettext(Server& server, const std::string& text);

// --- item utilities ---
// Adds the stack to the player's "main"; what does not fit is dropped at the player's position
// by drop_item, in stacks of at most the item's stack maximum.
// A missing player or an empty stack does nothing.
void add_item_to_player(Server& server, ObjectHandle player, const ItemStack& stack);
// Spawns the stack as a dropped item at pos, thrown up at 5 nodes/s with horizontal speeds
// a/9 and b/9 (a, b whole random numbers from -10 to 10). Answers the entity (null when an
// empty stack or when it could not be made; then nothing else happens).
ObjectHandle drop_item(Server& server, Vec3f pos, const ItemStack& stack);

// Module inits: the server helpers (lists, inventory watcher, server-init run) and, last in
// the layer, the chat channel and the bridge to this shell (null: unconnected).
void init_orvendel_server(ModContext& ctx);
void init_orvendel_bridge(ModContext& ctx, Shell* shell);

}  // namespace qv::builtin
