/*
 * Keeps the app's callback lists and its link to the native shell as per-server state, and lets
 * mods reach both through free functions. The module init hooks the server's events: each step
 * compares player inventories and raises on_inventory_change, a leaving player is forgotten, and
 * the start event runs the server-init functions once. The bridge functions pack their arguments
 * into values and pass them to the forwarder that init_orvendel_bridge connects, so calls that
 * need the shell must come after that.
 */
#include "builtin/orvendel/server.h"

#include "builtin/game/item.h"
#include "builtin/game/item_entity.h"
#include "engine/client/client_env.h"

namespace qv::builtin {

namespace {

OrvendelLists& lists(Server& server) { return server.state<OrvendelLists>(); }

Value text_list(const std::vector<std::string>& texts) {
  Value list = Value::table();
  for (const auto& t : texts) list.push(t);
  return list;
}

// Raises on_inventory_change for every player whose inventory differs from the one last seen
// (a player not seen yet counts as changed, so listeners count a joining player's items).
void watch_inventories(Server& server) {
  auto& seen = lists(server).inventory_seen;
  for (ObjectHandle ref : server.objects().get_connected_players()) {
    const PlayerObject* p = server.player(ref);
    if (!p) continue;
    auto it = seen.find(p->name());
    if (it != seen.end() && it->second == p->inventory()) continue;
    // Stored before the listeners run: when a listener changes this inventory itself, the next
    // step sees a difference and raises the event again, while an unchanged one stays quiet.
    seen[p->name()] = p->inventory();
    on_inventory_change(server, ref);
  }
}

void run_server_init(Server& server) {
  OrvendelLists& l = lists(server);
  if (l.server_init_ran) return;
  // Set before the run, so a start event raised again, even from inside one of the functions, does
  // not run the list twice.
  l.server_init_ran = true;
  l.registered_on_server_init_success.run(server);
}

}  // namespace

void register_on_inventory_change(Server& server, InventoryChangeFn fn) {
  server.add_callback(lists(server).registered_on_inventory_changes, std::move(fn));
}

void on_inventory_change(Server& server, ObjectHandle player) {
  lists(server).registered_on_inventory_changes.run(server, player);
}

void register_on_kill_mob(Server& server, KillMobFn fn) {
  server.add_callback(lists(server).registered_on_kill_mobs, std::move(fn));
}

void on_kill_mob(Server& server, const KilledMob& mob, ObjectHandle killer) {
  lists(server).registered_on_kill_mobs.run(server, mob, killer);
}

void register_on_server_init_success(Server& server, ServerInitFn fn) {
  server.add_callback(lists(server).registered_on_server_init_success, std::move(fn));
}

void chat_send_player_gui_info(Server& server, const std::string& name, const std::string& text) {
  server.chat_send_player(name, kChatGuiChannel + text);
}

Value set_subgame_strings(Server& server, const std::vector<std::string>& lines) {
  return server.state<OrvendelSvrBridge>().forward.call("set_subgame_strings", {text_list(lines)});
}

Value set_subgame_group_item_names(Server& server, const std::vector<std::string>& pairs) {
  return server.state<OrvendelSvrBridge>().forward.call("set_subgame_group_item_names", {text_list(pairs)});
}

Value gettext(Server& server, const std::string& text) {
  return server.state<OrvendelSvrBridge>().forward.call("gettext", {Value(text)});
}

std::string fgettext(Server& server, const std::string& text) {
  Value v = gettext(server, text);
  // An answer that is not a string, as from an unconnected bridge, leaves the text untranslated.
  return v.is_string() ? v.as_string() : text;
}

void add_item_to_player(Server& server, ObjectHandle player, const ItemStack& stack) {
  const PlayerObject* p = server.player(player);
  if (!p || stack.empty()) return;
  // Taken before give_item, so p is not needed after the player's inventory has changed.
  const Vec3f pos = p->get_pos();
  ItemStack left = server.give_item(player, stack);
  drop_leftover(server, pos, left, drop_item);
}

ObjectHandle drop_item(Server& server, Vec3f pos, const ItemStack& stack) {
  if (stack.empty()) return {};
  ObjectHandle ref = spawn_item_entity(server, pos, stack);
  ServerObject* obj = server.objects().get(ref);
  if (!obj) return {};
  // Whole numbers from -10 to 10, so each horizontal speed lies between about -1.11 and 1.11: a
  // draw of 9 gives 1.0.
  const auto a = static_cast<float>(server.random().random(-10, 10));
  const auto b = static_cast<float>(server.random().random(-10, 10));
  obj->set_velocity({a / 9.0f, 5.0f, b / 9.0f});
  return ref;
}

void init_orvendel_server(ModContext& ctx) {
  Server& s = ctx.server();
  lists(s);  // the three lists exist before any game mod loads
  ctx.on(s.events().on_step, [](Server& srv, float) { watch_inventories(srv); });
  ctx.on(s.events().on_leaveplayer, [](Server& srv, ObjectHandle player, bool) {
    // Forgetting the name makes a returning player count as not seen, so the first step after the
    // return raises a change.
    if (const PlayerObject* p = srv.player(player)) lists(srv).inventory_seen.erase(p->name());
  });
  ctx.on(s.events().on_server_started, run_server_init);
}

void init_orvendel_bridge(ModContext& ctx, Shell* shell) {
  ctx.state<OrvendelSvrBridge>().forward = Forwarder(shell, BridgeEntry::Server);
}

}  // namespace qv::builtin
