// Start-up of `braxarmor`: the model, the transform table, the join handlers of the skin and the
// view, the view's step and the skin package's form handler.
#include "games/Fernholt/mods/braxarmor/braxarmor.h"

namespace fernholt::braxarmor {

void register_model(qv::Server& server);
bool on_skin_fields(qv::Server& server, qv::ObjectHandle player, const std::string& formname,
                    const qv::FormFields& fields);
void wieldview_step(qv::Server& server, float dtime);
void wieldview_join(qv::Server& server, qv::ObjectHandle player);

namespace {

// The armour join: the model and a fresh record now, the layers drawn after every other join
// handler ran (so the race skin written by a later mod shows).
void armor_join(qv::Server& server, qv::ObjectHandle player) {
  multiskin_init(server, player);
  server.after(ARMOR_INIT_DELAY, [player](qv::Server& s) { update_player_visuals(s, player); });
}

}  // namespace

void init(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  register_model(server);
  BraxarmorState& st = ctx.state<BraxarmorState>();
  for (const WieldTransform& t : kWieldTransforms) st.transform[t.item] = t.code;
  ctx.on(server.events().on_joinplayer, armor_join);
  ctx.on(server.events().on_joinplayer, wieldview_join);
  ctx.on(server.events().on_step, wieldview_step);
  ctx.on(server.events().on_player_receive_fields, on_skin_fields);
}

}  // namespace fernholt::braxarmor
