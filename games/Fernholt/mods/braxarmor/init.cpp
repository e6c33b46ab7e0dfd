// Start-up of `braxarmor`: the settings and "armor.conf", the model, the transform table, the
// armour pieces and shields, the armour slots with their join and respawn handlers, the view's
// join and step, the armour step and the skin package's form handler.
#include "games/Fernholt/mods/braxarmor/braxarmor.h"

namespace fernholt::braxarmor {

void register_model(qv::Server& server);
bool on_skin_fields(qv::Server& server, qv::ObjectHandle player, const std::string& formname,
                    const qv::FormFields& fields);
void wieldview_join(qv::Server& server, qv::ObjectHandle player);
void load_armor_settings(qv::ModContext& ctx);
void register_armor(qv::ModContext& ctx);
void register_shields(qv::ModContext& ctx);
void init_armor_slots(qv::ModContext& ctx);

void init(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  load_armor_settings(ctx);
  register_model(server);
  BraxarmorState& st = ctx.state<BraxarmorState>();
  for (const WieldTransform& t : kWieldTransforms) st.transform[t.item] = t.code;
  register_armor(ctx);
  register_shields(ctx);
  init_armor_slots(ctx);
  ctx.on(server.events().on_joinplayer, wieldview_join);
  ctx.on(server.events().on_step, wieldview_step);
  ctx.on(server.events().on_step, armor_step);
  ctx.on(server.events().on_player_receive_fields, on_skin_fields);
}

}  // namespace fernholt::braxarmor
