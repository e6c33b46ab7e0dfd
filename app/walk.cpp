#include "app/walk.h"

#include <algorithm>
#include <cmath>

namespace qv::app {

namespace {
constexpr float kArrived = 0.05f;
constexpr float kNoHeadway = 1e-4f;
}  // namespace

WalkResult walk_line(const CollisionWorld& world, const WalkParams& params, Vec3f from, Vec3f to) {
  WalkResult out;
  out.pos = from;
  const float stride = params.speed * params.dtime;
  // Sliding along a wall can lengthen the way; the bound only guards against endless loops.
  const int max_steps = static_cast<int>(from.distance(to) / stride) * 4 + 100;
  MoveInput in{.box = params.box, .stepheight = params.stepheight};
  while (out.steps < max_steps) {
    const Vec3f rest = to - out.pos;
    const float dist = rest.length();
    if (dist <= kArrived) {
      out.reached = true;
      return out;
    }
    const float step = std::min(stride, dist);
    Vec3f vel = rest.normalize() * (step / params.dtime);
    Vec3f pos = out.pos;
    move_box(world, in, pos, vel, {}, params.dtime);
    ++out.steps;
    out.seconds += params.dtime;
    // Headway is judged by the distance left: sliding sideways along a wall is none.
    const float after = pos.distance(to);
    if (dist - after < kNoHeadway) {
      if (after < dist) out.pos = pos;
      return out;
    }
    out.pos = pos;
  }
  return out;
}

}  // namespace qv::app
