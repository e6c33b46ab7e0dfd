// The blue flame: its node, its life and the sounds of its areas.
#include "builtin/game/flame_life.h"
#include "games/Fernholt/mods/braxother/braxother.h"

namespace fernholt::braxother {

namespace {

using qv::Server;
using qv::Vec3s;

constexpr qv::builtin::fire_sounds::Loudness kLoudness{.small_gain = 1.5f, .large_gain = 1.5f};

// The node must be air before the sound is refreshed, or the area would still be counted with this
// flame in it. The plain set_node does not refresh the sound by itself.
void go_out(Server& server, Vec3s pos) {
  server.set_node(pos, {"air", 0, 0});
  on_flame_remove_at(server, pos);
}

// One turn of one flame. flame_turn only decides, and the change is made here: the flame goes out,
// or the fuel node it names becomes air; any other outcome leaves the world as it is.
void burn(Server& server, Vec3s pos) {
  State& st = server.state<State>();
  const auto turn = qv::builtin::flame_turn(server, pos, {.fuel = &st.flammable, .puts_out = &st.puts_out});
  using Kind = qv::builtin::FlameTurn::Kind;
  if (turn.kind == Kind::GoesOut) go_out(server, pos);
  if (turn.kind == Kind::BurnsFuel) server.set_node(turn.fuel, {"air", 0, 0});
}

// A flame a player places or digs refreshes the sound of its area, as does its own handler when it
// goes out; one set by a plain node change (an arrow) makes none by itself.
qv::NodeDef blue_flame_def() {
  return qv::builtin::fire_sounds::flame_node({.description = "Blue Flame",
                                               .inventory_image = "braxother_blue_flame.png",
                                               .animated_image = "braxother_blue_flame_animated.png",
                                               .groups = {{"igniterblue", 2}, {"dig_immediate", 3}, {"hot", 3}}},
                                              on_flame_add_at, on_flame_remove_at);
}

}  // namespace

AreaCorners get_area_p0p1(Vec3s pos) { return qv::builtin::fire_sounds::get_area_p0p1(pos); }

// Placing, digging and going out all end here, so the area's sound is worked out from the flames
// present, with the sound state shared in State.
void update_sounds_around(Server& server, Vec3s pos) {
  State& st = server.state<State>();
  qv::builtin::fire_sounds::update_area_sound(server, st.sounds, pos, st.blue_flame, kLoudness);
}

void on_flame_add_at(Server& server, Vec3s pos) { update_sounds_around(server, pos); }
void on_flame_remove_at(Server& server, Vec3s pos) { update_sounds_around(server, pos); }

// Uses the same `puts_out` filter as burn, so both agree on which nodes put a flame out.
bool flame_should_extinguish(Server& server, Vec3s pos) {
  return qv::builtin::flame_put_out_near(server, pos, server.state<State>().puts_out);
}

void init_blue_flame(qv::ModContext& ctx) {
  Server& server = ctx.server();
  if (auto r = ctx.registry().register_node(kBlueFlame, blue_flame_def()); !r) server.log().error("braxother: " + r.error);
  // The filters are built from group names, so this waits until all mods have loaded; built
  // earlier, they would miss nodes registered later. If the flame's own registration failed, its
  // id stays kContentIgnore.
  ctx.on(server.events().on_mods_loaded, [](Server& s) {
    const qv::NodeTable& nodes = s.map().nodes();
    State& st = s.state<State>();
    st.flammable = nodes.filter({"group:flammableblue"});
    st.puts_out = nodes.filter({"group:puts_out_braxother"});
    st.blue_flame = nodes.id(kBlueFlame).value_or(qv::kContentIgnore);
  });
  // With an interval of 1 s and a chance of 1 in 2, a flame gets a turn about every two seconds on
  // average.
  server.register_periodic_handler({.label = "Blue flame", .nodenames = {kBlueFlame}, .interval = 1, .chance = 2,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { burn(s, pos); }});
}

}  // namespace fernholt::braxother
