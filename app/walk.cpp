#include "app/walk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/session.h"
#include "engine/world/map.h"

namespace qv::app {

namespace {

constexpr float kDt = 0.05f;            // one server step of the walk
constexpr float kArrived = 0.2f;        // nodes from the target's column
constexpr float kStuckSeconds = 1.0f;   // no headway for this long, jumping included: blocked
constexpr float kHeadway = 0.01f;       // nodes a step must gain to count as headway
constexpr float kHurtingSpeed = 14.0f;  // landing faster than this hurts
constexpr float kLookAhead = 0.6f;
constexpr int kSettleSteps = 60;        // at most 3 s to come down after a walk that ended short

bool walkable_at(Server& s, Vec3s p) {
  const Node n = s.map().get_node(p);
  return n.is_ignore() || s.registry().node(n.content).walkable;
}

bool liquid_at(Server& s, Vec3s p) {
  const Node n = s.map().get_node(p);
  return !n.is_ignore() && s.registry().node(n.content).is_liquid();
}

// How many nodes the ground lies below the feet in the column at `at` (limit + 1: deeper).
int drop_at(Server& s, Vec3f at, int limit) {
  const Vec3s feet = round_to_node(at);
  for (int d = 0; d <= limit; ++d) {
    const Vec3s here = feet - Vec3s{0, d, 0};
    if (liquid_at(s, here) || walkable_at(s, here - Vec3s{0, 1, 0})) return d;
  }
  return limit + 1;
}

// The node that stops a walk: the first walkable one ahead from the feet up to the head.
Vec3s blocker_ahead(Server& s, Vec3f pos, Vec3f dir, float height) {
  const Vec3f ahead = pos + dir * kLookAhead;
  for (float dy = 0.1f; dy < height; dy += 0.5f) {
    const Vec3s n = round_to_node(ahead + Vec3f{0, dy, 0});
    if (walkable_at(s, n)) return n;
  }
  return round_to_node(ahead);
}

// At the target's column: the node under the feet or over the head that stops it; else the
// target itself (out of reach in the air).
Vec3s blocker_along_column(Server& s, Vec3f pos, float dy, float height, Vec3s target) {
  const Vec3s n = round_to_node(pos + Vec3f{0, dy < 0 ? -0.05f : height + 0.05f, 0});
  return walkable_at(s, n) ? n : target;
}

}  // namespace

WalkOutcome walk_to(PlaySession& s, Vec3s target) {
  Server& srv = s.server();
  PlayerObject* p = s.player();
  WalkOutcome out;
  if (!p) {
    out.end = WalkOutcome::End::Died;
    return out;
  }
  out.pos = p->get_pos();
  const PlayerControls held_before = p->get_player_control();
  const PrivSet privs = srv.get_player_privs(p->name());
  const bool fly = p->movement_modes().fly && privs.count("fly");
  // Walking, the feet come to stand on the bottom of the target node; flying, in its middle.
  const Vec3f goal{static_cast<float>(target.x), target.y - (fly ? 0.0f : 0.5f), static_cast<float>(target.z)};
  const bool fast = p->movement_modes().fast && privs.count("fast");
  const ObjectConfig& cfg = srv.objects().config();
  const PhysicsOverride ph = p->effective_physics();
  const float speed = std::max(0.5f, (fast ? cfg.fast_speed : cfg.walk_speed) * ph.speed);
  const double limit = 10.0 + 3.0 * out.pos.distance(goal) / speed;
  const float gravity = std::max(0.01f, cfg.gravity * ph.gravity);
  const int safe_drop = static_cast<int>(kHurtingSpeed * kHurtingSpeed / (2 * gravity));
  const float height = p->properties().collisionbox.y2;

  float stuck = 0;
  float best = std::numeric_limits<float>::infinity();
  bool best_at_column = false;
  Vec3f last_dir;
  for (;;) {
    p = s.player();
    if (!p || p->is_dead()) {
      out.end = WalkOutcome::End::Died;
      break;
    }
    const Vec3f pos = p->get_pos();
    out.pos = pos;
    const Vec3f rest = goal - pos;
    const float horiz = std::hypot(rest.x, rest.z);
    const Vec3s feet = round_to_node(pos);
    const bool at_column = horiz < kArrived;
    const bool in_liquid = liquid_at(srv, round_to_node(pos + Vec3f{0, 0.1f, 0}));
    // Arrived: in the target's node and no longer rising or falling (not mid-jump).
    const bool settled = fly || in_liquid || std::fabs(p->get_velocity().y) < 0.05f;
    if (at_column && settled && (fly ? std::fabs(rest.y) < 0.3f : feet.y == target.y)) break;
    if (out.seconds >= limit) {
      out.end = WalkOutcome::End::TimeLimit;
      break;
    }
    const Vec3f dir = horiz > 0 ? Vec3f{rest.x / horiz, 0, rest.z / horiz} : Vec3f{};
    if (!at_column) last_dir = dir;
    // Headway: getting nearer than ever before, along the ground towards the column, then up or
    // down it (a jump that falls back gains nothing).
    const float measure = at_column ? std::fabs(rest.y) : horiz;
    if (at_column != best_at_column) best = std::numeric_limits<float>::infinity(), best_at_column = at_column;
    if (measure < best - kHeadway) {
      best = measure;
      stuck = 0;
    } else {
      stuck += kDt;
    }
    if (stuck >= kStuckSeconds) {
      out.end = WalkOutcome::End::Blocked;
      out.blocker = at_column ? blocker_along_column(srv, pos, rest.y, height, target) : blocker_ahead(srv, pos, dir, height);
      break;
    }
    if (!fly && !at_column && !in_liquid) {
      const int drop = drop_at(srv, pos + dir * kLookAhead, safe_drop);
      if (drop > safe_drop) {
        out.end = WalkOutcome::End::Fall;
        out.drop = safe_drop;
        break;
      }
    }
    PlayerControls c;
    c.aux1 = fast;
    c.up = !at_column;
    if (fly) {
      c.jump = rest.y > 0.2f;
      c.sneak = rest.y < -0.2f;
    } else {
      // Jump when held up on the ground; climb while the target is above, swim while it is not below.
      c.jump = (stuck > 0 && !at_column) || (at_column && target.y > feet.y) || (in_liquid && target.y >= feet.y);
    }
    if (!at_column) p->set_look_yaw(std::atan2(-rest.x, rest.z));
    p->set_player_control(c);
    s.step(kDt);
    out.seconds += kDt;
  }
  // A walk that ended short lets the player come to rest (down from a jump) before it tells where.
  PlayerObject* after = s.player();
  if (after && !fly && out.end != WalkOutcome::End::Reached && out.end != WalkOutcome::End::Died) {
    after->set_player_control({});
    for (int i = 0; i < kSettleSteps && after && std::fabs(after->get_velocity().y) >= 0.05f; ++i) {
      s.step(kDt);
      out.seconds += kDt;
      after = s.player();
    }
    if (after) {
      out.pos = after->get_pos();
      if (out.end == WalkOutcome::End::Blocked && out.blocker != target) out.blocker = blocker_ahead(srv, out.pos, last_dir, height);
    }
  }
  if (after) after->set_player_control(held_before);
  return out;
}

}  // namespace qv::app
