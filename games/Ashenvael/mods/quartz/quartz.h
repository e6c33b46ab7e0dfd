// The Ashenvael mod `quartz`: quartz ore deep underground, the crystal it drops, the quartz
// block, chiseled quartz and the quartz pillar, with the block's stairs and slab and the
// pillar's slab.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::quartz {

void init(qv::ModContext& ctx);

}  // namespace ashenvael::quartz
