// The ring modules of `braxother`: the rings of power, the gems, ringsilver and its furnace,
// the ring forging stages and the ring furnace. Loaded by the start-up in that order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/server/server.h"

namespace fernholt::braxother {

// The draws of the ring chain (gem cuts and polish, ring stages, the ring furnace's end);
// unset: the server's generator. Tests fix them.
struct RingDraws {
  std::function<int(int lo, int hi)> draw;
};
int ring_draw(qv::Server& server, int hi);

// Vilya's per-step pass: every 10 s, a player wielding it below 19 health is healed to 20.
void vilya_step(qv::Server& server, float dtime);

// The completion hook of the ring stages: 8 − n in 8 the product goes into "output" (only when
// it fits: else nothing changes and the next tick rolls again), otherwise the piece breaks and
// the inputs are used up; answers the new progress.
float random_break(qv::Server& server, qv::Vec3s pos, int n, const std::string& output, float progress);

// Whether the nine nodes below pos are lava sources.
bool lava_below(qv::Server& server, qv::Vec3s pos);

void init_rings(qv::ModContext& ctx);
void init_gems(qv::ModContext& ctx);
void init_ringsilver(qv::ModContext& ctx);
void init_ringcraft(qv::ModContext& ctx);

}  // namespace fernholt::braxother
