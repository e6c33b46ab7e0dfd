// Lightning strikes.
#include "games/Ashenvael/mods/lightning/lightning.h"

namespace ashenvael::lightning {

namespace {

// The top of the ground in the column, searched from 16 above to 16 below `around`.
qv::Vec3f ground_near(qv::Server& s, qv::Vec3f around) {
  const qv::Vec3s c = qv::round_to_node(around);
  // Going from the top down finds the highest walkable node in reach. The result is the position
  // one above it, so ground at y 5 gives 6. If none of the column is walkable, the starting point
  // is returned unchanged.
  for (int dy = kSearchRadius; dy >= -kSearchRadius; --dy) {
    const qv::Vec3s p{c.x, static_cast<int16_t>(c.y + dy), c.z};
    const qv::NodeDef* def = s.registry().node_def(s.node_info(p).name);
    if (def && def->walkable) return qv::Vec3f(p) + qv::Vec3f{0, 1, 0};
  }
  return around;
}

std::optional<qv::Vec3f> random_ground(qv::Server& s) {
  const auto players = s.objects().get_connected_players();
  if (players.empty()) return std::nullopt;
  // The draw is from 1 to the player count, both included, so 1 is taken off to get an index.
  const qv::PlayerObject* p = s.player(players[s.random().random(1, static_cast<int64_t>(players.size())) - 1]);
  if (!p) return std::nullopt;
  const qv::Vec3f at = p->get_pos() + qv::Vec3f{static_cast<float>(s.random().random(-kSearchRadius, kSearchRadius)), 0,
                                               static_cast<float>(s.random().random(-kSearchRadius, kSearchRadius))};
  return ground_near(s, at);
}

void set_fire(qv::Server& s, qv::Vec3f pos) {
  if (!s.registry().is_known("fire:basic_flame")) return;
  const qv::Vec3s at = qv::round_to_node(pos);
  // The strike cell is tried first, then the one above. At most one flame is set, in the first
  // that is unprotected air.
  for (qv::Vec3s cell : {at, qv::Vec3s{at.x, static_cast<int16_t>(at.y + 1), at.z}}) {
    if (s.node_info(cell).name != "air" || s.is_protected(cell, "")) continue;
    s.set_node(cell, {.name = "fire:basic_flame"});
    return;
  }
}

}  // namespace

std::optional<qv::Vec3f> strike(qv::Server& server, std::optional<qv::Vec3f> pos) {
  // A given position is used as it is. Without one and without a player to aim near, nothing is
  // recorded, played or hit.
  if (!pos) pos = random_ground(server);
  if (!pos) return std::nullopt;
  server.state<State>().strikes.push_back(*pos);
  server.objects().sound_play({"thunder"}, {.pos = *pos, .max_hear_distance = 128});
  const qv::ToolCapabilities bolt{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", kDamage}}};
  // The get_entity check limits the punch to entities; other objects in the radius are passed
  // over.
  for (qv::ObjectHandle ref : server.objects().get_objects_inside_radius(*pos, kDamageRadius))
    if (server.objects().get_entity(ref)) server.objects().punch(server, ref, {}, 1.0f, &bolt, {});
  set_fire(server, *pos);
  return pos;
}

void init(qv::ModContext&) {}

}  // namespace ashenvael::lightning
