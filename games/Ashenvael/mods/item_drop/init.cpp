// The pick-up pass and its registration.
#include "builtin/game/item_entity.h"
#include "engine/server/damage.h"
#include "games/Ashenvael/mods/item_drop/item_drop.h"

namespace ashenvael::item_drop {

namespace {

using qv::ObjectHandle;
using qv::Server;

// Takes one dropped item into the player's "main" when the whole stack fits.
void take_if_room(Server& server, qv::PlayerObject& player, ObjectHandle item) {
  qv::builtin::ItemEntity* entity = qv::builtin::item_entity(server, item);
  if (!entity) return;
  qv::Registry& reg = server.registry();
  const qv::ItemStack stack = qv::ItemStack::from_string(reg, entity->itemstring);
  if (!player.inventory().room_for_item(reg, "main", stack)) return;
  player.inventory().add_item(reg, "main", stack);
  if (!entity->itemstring.empty()) {
    const char* sound = reg.get_item_group(stack.name, "rupee") != 0 ? kRupeeSound : kPickupSound;
    server.objects().sound_play(
        {sound, kPickupGain}, {.pos = player.get_pos(), .gain = kPickupGain, .max_hear_distance = kPickupHearDistance});
  }
  qv::builtin::set_item(server, item, {});
  server.objects().remove(item);
}

}  // namespace

void pick_up_items(Server& server) {
  // An unset setting counts as off here: a player at health 0 still picks up.
  const bool damage = qv::damage_setting(server.settings()).value_or(false);
  for (ObjectHandle ref : server.objects().get_connected_players()) {
    qv::PlayerObject* player = server.objects().get_player(ref);
    if (!player || (damage && player->get_hp() <= 0)) continue;
    // item_entity() answers only for live "__builtin:item" entities: players and other
    // entities are passed over, and an item taken by an earlier player is already gone.
    for (ObjectHandle obj : server.objects().get_objects_inside_radius(player->get_pos(), kPickupRadius))
      take_if_room(server, *player, obj);
  }
  // Items flagged `collect` are drawn in from no farther than the pass above reaches, which
  // has taken every such item whose stack fits: there is nothing left to draw in.
}

void init(qv::ModContext& ctx) {
  ctx.on(ctx.server().events().on_step, [](Server& s, float) { pick_up_items(s); });
  if (ctx.settings().get_bool("log_mods").value_or(false)) ctx.server().log().action("Vastrel: [item_drop] loaded.");
}

}  // namespace ashenvael::item_drop
