// The server's event lists: what mods register to hear of players and the world.
//
// Every list runs in registration order unless its comment says otherwise; each entry keeps
// the mod that registered it. All callbacks take the Server first; players are ObjectHandles
// (resolve them with server.objects()). A list's comment says when it runs relative to the
// change it reports.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/core/handle.h"
#include "engine/core/pos.h"
#include "engine/inventory/location.h"
#include "engine/inventory/stack.h"
#include "engine/objects/hooks.h"
#include "engine/server/callback_list.h"

namespace qv {

class Server;

using FormFields = std::map<std::string, std::string>;

// What a health-change modifier answers: the change to pass on, and whether the chain ends here.
struct HpModifier {
  int change = 0;
  bool stop = false;
};

using ServerFn = std::function<void(Server&)>;
using StepFn = std::function<void(Server&, float dtime)>;
using PlayerFn = std::function<void(Server&, ObjectHandle player)>;
using LeaveFn = std::function<void(Server&, ObjectHandle player, bool timed_out)>;
using DieFn = std::function<void(Server&, ObjectHandle player, const HpChangeReason& reason)>;
using RespawnFn = std::function<bool(Server&, ObjectHandle player)>;
using HpModifierFn = std::function<HpModifier(Server&, ObjectHandle player, int change, const HpChangeReason& reason)>;
using HpReporterFn = std::function<void(Server&, ObjectHandle player, int change, const HpChangeReason& reason)>;
using DigNodeFn = std::function<void(Server&, Vec3s pos, const NodeInfo& oldnode, ObjectHandle digger)>;
// true: the placed item is not taken from the placer (the default placement reads it).
using PlaceNodeFn = std::function<bool(Server&, Vec3s pos, const NodeInfo& newnode, ObjectHandle placer,
                                       const NodeInfo& oldnode, const ItemStack& itemstack,
                                       const PointedThing& pointed)>;
using PunchNodeFn =
    std::function<void(Server&, Vec3s pos, const NodeInfo& node, ObjectHandle puncher, const PointedThing& pointed)>;
// true: handled, no damage is applied.
using PunchPlayerFn = std::function<bool(Server&, ObjectHandle player, ObjectHandle hitter, float time_from_last_punch,
                                         const ToolCapabilities* caps, Vec3f dir, int damage)>;
// Answering a stack replaces the crafted result.
using CraftFn = std::function<std::optional<ItemStack>(Server&, const ItemStack& result, ObjectHandle player,
                                                       const std::vector<ItemStack>& old_grid,
                                                       const InventoryLocation& craft_inv)>;
// Answering a stack ends the chain: it is what the eaten stack becomes.
using EatFn = std::function<std::optional<ItemStack>(Server&, int hp_change, const std::string& replace_with,
                                                     const ItemStack& itemstack, ObjectHandle user,
                                                     const PointedThing& pointed)>;
// true: handled; the chain stops.
using FormInputFn = std::function<bool(Server&, ObjectHandle player, const std::string& formname, const FormFields& fields)>;
// true: handled; the line is not sent to everybody.
using ChatMessageFn = std::function<bool(Server&, const std::string& name, const std::string& message)>;
using ProtectionViolationFn = std::function<void(Server&, Vec3s pos, const std::string& name)>;

struct ServerEvents {
  // After the last mod's init and before the registry freezes: overrides still work here, and
  // every mod's items are registered (walks over the whole registry, lists that name any mod).
  CallbackList<ServerFn> on_registration_late;
  // After the last mod loaded and the registries are final, before the server-started hooks.
  CallbackList<ServerFn> on_mods_loaded;
  // Once per start, after on_mods_loaded: the server is up (the shell's init-success hooks).
  CallbackList<ServerFn> on_server_started;
  // Each step after the due delayed calls, with the step's dtime.
  CallbackList<StepFn> on_step;
  // A player without saved data joins: before on_joinplayer.
  CallbackList<PlayerFn> on_newplayer;
  // After the player object exists with its saved data and the login is recorded.
  CallbackList<PlayerFn> on_joinplayer;
  // Before the player's data is saved and its object goes away (it still resolves).
  CallbackList<LeaveFn> on_leaveplayer;
  // After the health reached 0 (the player is dead when they run).
  CallbackList<DieFn> on_dieplayer;
  // After health and breath are restored on a respawn request. Every handler runs; any true
  // means "the position is handled" and the engine does not move the player.
  CallbackList<RespawnFn> on_respawnplayer;
  // Before a player's health changes: last registered first; each passes the change on and may
  // end the chain (stop = true; later-registered ones ran already, earlier ones are skipped).
  CallbackList<HpModifierFn> on_hpchange_modifiers;
  // After a player's health changed, in registration order, with the change applied.
  CallbackList<HpReporterFn> on_hpchange;
  // After a node was dug (it is gone and the drops were handed out).
  CallbackList<DigNodeFn> on_dignode;
  // After a node was placed by a player. Readable: placement code of mods may run it itself.
  CallbackList<PlaceNodeFn> on_placenode;
  // After the node's own punch handling, by the engine's default punch.
  CallbackList<PunchNodeFn> on_punchnode;
  // Before damage from a punch on a player; any true means no damage is applied.
  CallbackList<PunchPlayerFn> on_punchplayer;
  // After a craft was taken, before the result is handed out (may replace it).
  CallbackList<CraftFn> on_craft;
  // While the craft result is shown, before anything is taken (may replace the preview).
  CallbackList<CraftFn> craft_predict;
  // Before an item is eaten; the first answer ends the chain and replaces the default eating.
  CallbackList<EatFn> on_item_eat;
  // Form input that no node took: LAST registered first; true stops the chain.
  CallbackList<FormInputFn> on_player_receive_fields;
  // A chat line that is not a command, before it is sent to everybody; any true stops the send.
  CallbackList<ChatMessageFn> on_chat_message;
  // When a player tried to change a protected position (nothing was changed).
  CallbackList<ProtectionViolationFn> on_protection_violation;
  // At shut-down, before players are saved and the map is written.
  CallbackList<ServerFn> on_shutdown;
};

}  // namespace qv
