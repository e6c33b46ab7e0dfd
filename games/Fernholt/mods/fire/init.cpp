// The flame, its three handlers (catch fire, ignite from afar, burn) and the area sounds.
#include "games/Fernholt/mods/fire/fire.h"

#include "builtin/game/falling.h"
#include "builtin/game/flame_life.h"
#include "engine/world/search.h"

namespace fernholt::fire {

namespace {

using qv::Server;
using qv::Vec3s;

// Lights, spreads and burns out flames through three periodic handlers, and keeps the area sounds
// in step with them. Both ways of lighting follow one order: check that the fuel may burn, look
// for air beside it, then set the flame. Burning leaves the choice to flame_turn and carries out
// its answer. The handlers share the FireState of the server, whose node filters are filled once
// the mods are loaded.
constexpr qv::builtin::fire_sounds::Loudness kLoudness{.small_gain = 1.5f, .large_gain = 1.5f};

// The node is set first, because the refresh fits the sound to the flames it finds in the area.
void set_flame(Server& server, Vec3s pos) {
  server.set_node(pos, {kBasicFlame, 0, 0});
  on_flame_add_at(server, pos);
}

void put_out(Server& server, Vec3s pos) {
  server.set_node(pos, {"air", 0, 0});
  on_flame_remove_at(server, pos);
}

// A flammable node next to an igniter: a flame in the air beside it.
void catch_fire(Server& server, Vec3s pos) {
  // Asked for the fuel's position, not the flame's, so it is water on the fuel's own level that
  // prevents the lighting.
  if (flame_should_extinguish(server, pos)) return;
  if (auto p = find_pos_for_flame_around(server, pos)) set_flame(server, *p);
}

// An igniter of level 2 or more lights a flammable node within its level.
void ignite_from_afar(Server& server, Vec3s pos, const qv::NodeInfo& node) {
  const int level = server.registry().get_item_group(node.name, "igniter");
  // Igniters of level 1 light only through catch_fire, that is, fuel right beside them.
  if (level < 2) return;
  // The level serves as the search distance: a flame, with igniter 2, finds fuel up to two nodes
  // away.
  auto fuel = qv::find_node_near(server.map(), pos, level, server.state<FireState>().flammable);
  // The test for missing fuel must come first, since the second one dereferences it.
  if (!fuel || flame_should_extinguish(server, *fuel)) return;
  if (auto p = find_pos_for_flame_around(server, *fuel)) set_flame(server, *p);
}

void burn(Server& server, Vec3s pos) {
  FireState& st = server.state<FireState>();
  const auto turn = qv::builtin::flame_turn(server, pos, {.fuel = &st.flammable, .puts_out = &st.puts_out_fire});
  using Kind = qv::builtin::FlameTurn::Kind;
  if (turn.kind == Kind::GoesOut) return put_out(server, pos);
  // The flame itself stays when it burns its fuel; a turn of neither kind changes nothing.
  if (turn.kind == Kind::BurnsFuel) {
    server.set_node(turn.fuel, {"air", 0, 0});
    // Runs after the fuel has become air, so that what rested on it can fall.
    qv::builtin::check_for_falling(server, turn.fuel);
  }
}

// The igniter level of 2 is what lets flames pass the level check in ignite_from_afar.
qv::NodeDef flame_def() {
  return qv::builtin::fire_sounds::flame_node({.description = "Fire",
                                               .inventory_image = "fire_basic_flame.png",
                                               .animated_image = "fire_basic_flame_animated.png",
                                               .groups = {{"igniter", 2}, {"dig_immediate", 3}, {"hot", 3}}},
                                              on_flame_add_at, on_flame_remove_at);
}

}  // namespace

AreaCorners get_area_p0p1(Vec3s pos) { return qv::builtin::fire_sounds::get_area_p0p1(pos); }

void update_sounds_around(Server& server, Vec3s pos) {
  FireState& st = server.state<FireState>();
  qv::builtin::fire_sounds::update_area_sound(server, st.sounds, pos, st.basic_flame, kLoudness);
}

// Adding and removing do the same work, because the sound follows from the flames present and not
// from the kind of change.
void on_flame_add_at(Server& server, Vec3s pos) { update_sounds_around(server, pos); }
void on_flame_remove_at(Server& server, Vec3s pos) { update_sounds_around(server, pos); }

std::optional<Vec3s> find_pos_for_flame_around(Server& server, Vec3s pos) {
  return qv::find_node_near(server.map(), pos, 1, server.state<FireState>().air);
}

bool flame_should_extinguish(Server& server, Vec3s pos) {
  return qv::builtin::flame_put_out_near(server, pos, server.state<FireState>().puts_out_fire);
}

void init(qv::ModContext& ctx) {
  Server& server = ctx.server();
  if (auto r = ctx.registry().register_node(kBasicFlame, flame_def()); !r) server.log().error("fire: " + r.error);
  // Group filters built earlier would lack the nodes of mods loaded after this one.
  ctx.on(server.events().on_mods_loaded, [](Server& s) {
    const qv::NodeTable& nodes = s.map().nodes();
    FireState& st = s.state<FireState>();
    st.flammable = nodes.filter({"group:flammable"});
    st.puts_out_fire = nodes.filter({"group:puts_out_fire"});
    st.air = nodes.filter({"air"});
    // If the registration failed, the id falls back to kContentIgnore and loading goes on.
    st.basic_flame = nodes.id(kBasicFlame).value_or(qv::kContentIgnore);
  });
  server.register_periodic_handler({.label = "Catch fire", .nodenames = {"group:flammable"},
                                    .neighbors = {"group:igniter"}, .interval = 1, .chance = 2,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                      catch_fire(s, pos);
                                    }});
  server.register_periodic_handler({.label = "Ignite from afar", .nodenames = {"group:igniter"},
                                    .neighbors = {"air"}, .interval = 2, .chance = 10,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) {
                                      ignite_from_afar(s, pos, node);
                                    }});
  // Names no neighbours, so a flame with nothing flammable beside it gets its turn too.
  server.register_periodic_handler({.label = "Burn", .nodenames = {kBasicFlame}, .interval = 1, .chance = 2,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { burn(s, pos); }});
}

}  // namespace fernholt::fire
