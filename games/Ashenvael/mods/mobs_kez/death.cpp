// The roster's death pattern, the light show of the bosses and the rules for the nodes that
// deaths, projectiles and mimics set.
#include "builtin/orvendel/server.h"
#include "engine/world/map.h"
#include "games/Ashenvael/mods/mobs_kez/internal.h"

namespace ashenvael::mobs_kez {

namespace {

constexpr const char* kLittleZol = "mobs_kez:little_zol";
// Four corners of a square two nodes wide, so the little zols do not start inside one another.
constexpr qv::Vec3f kZolOffsets[] = {{1, 0.5f, 1}, {-1, 0.5f, -1}, {-1, 0.5f, 1}, {1, 0.5f, -1}};

float tenths(qv::Server& s, int lo, int hi) { return static_cast<float>(s.random().random(lo, hi)) / 10.0f; }

// Adds `count` entities of a registered kind; a kind no mod registers (the gear's heart before
// the gear exists) is skipped, with one log line per name and server.
void add(qv::Server& s, qv::Vec3f pos, const std::string& name, int count = 1) {
  if (count <= 0) return;
  if (!s.objects().entity_def(name)) {
    if (s.state<State>().missing_logged.insert(name).second)
      s.log().write(qv::LogLevel::Action, "[mobs_kez] " + name + " is not registered; none is added");
    return;
  }
  for (int i = 0; i < count; ++i) s.objects().add_entity(s, pos, name);
}

void leave_behind(qv::Server& s, const Death& d, qv::Vec3f pos) {
  if (d.split) {
    for (qv::Vec3f o : kZolOffsets) add(s, pos + o, kLittleZol);
    return;
  }
  // The draw needs a heart_in of at least 2, since a draw from 1 to 1 can never be 2; a value of 5
  // gives a heart one time in five. It comes on top of the fixed hearts below.
  if (d.heart_in > 0 && s.random().random(1, d.heart_in) == 2) add(s, pos, kHeartEntity);
  add(s, pos, kHeartEntity, d.hearts);
  if (!d.item.empty()) qv::builtin::drop_item(s, pos, qv::ItemStack(d.item));
  add(s, pos, kOrb, d.orbs);
  if (d.blast > 0) mobs::explosion(s, pos, d.blast, 1, 1, "");
  if (d.light_show) light_show(s, pos);
  // The result is not looked at: when the node is refused, the successor still follows.
  if (!d.node.empty()) replace_unless_protected(s, qv::round_to_node(pos), {d.node});
  if (!d.successor.empty()) add(s, pos, d.successor);
}

}  // namespace

std::function<void(mobs::Mob&, qv::Vec3f)> death_callback(Death d) {
  // The callback owns its copy of the pattern, so it stays valid after the roster row is gone.
  return [d = std::move(d)](mobs::Mob& m, qv::Vec3f pos) { leave_behind(m.server, d, pos); };
}

void light_show(qv::Server& server, qv::Vec3f pos, bool red) {
  const std::string texture = red ? "mobs_kez_light.png^[colorize:red:100" : "mobs_kez_light.png";
  for (int i = 1; i <= 10; ++i) {
    // The jitter of up to 0.45 seconds either way mixes the order of the particles: i = 1 falls
    // between -0.35 and 0.55, i = 10 between 0.55 and 1.45. Negative results are raised to 0.
    const double delay = i / 10.0 + static_cast<double>(server.random().random(-9, 9)) / 20.0;
    // Captures copies, because pos and texture are gone by the time the timer fires.
    server.after(std::max(0.0, delay), [pos, texture](qv::Server& s) {
      const auto dx = static_cast<float>(s.random().random(-1, 1)), dz = static_cast<float>(s.random().random(-1, 1));
      const qv::Vec3f acc{tenths(s, -5, 5), 1, tenths(s, -5, 5)};
      const float life = tenths(s, 10, 15);
      const auto size = static_cast<float>(s.random().random(20, 25));
      s.objects().add_particle({.pos = pos + qv::Vec3f{dx, 0, dz},
                                .acceleration = acc,
                                .expirationtime = life,
                                .size = size,
                                .vertical = true,
                                .texture = texture,
                                .glow = 9});
    });
  }
}

bool replace_unless_protected(qv::Server& server, qv::Vec3s p, const qv::NodeInfo& node) {
  // An unregistered name, an unloaded cell and a protected one all end here, before anything is
  // written; past this point the result is set_node's own answer.
  if (!server.registry().node_def(node.name) || !server.map().is_loaded(p) || server.is_protected(p, "")) return false;
  return server.set_node(p, node);
}

}  // namespace ashenvael::mobs_kez
