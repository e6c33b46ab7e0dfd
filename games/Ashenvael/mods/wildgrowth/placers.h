// The plant mod's five map-chunk placers, registered in their order.
#pragma once

#include <vector>

#include "builtin/game/chunk_pass.h"
#include "engine/server/server.h"

namespace ashenvael::wildgrowth {

// The placers in their order (register_placers registers these).
std::vector<qv::builtin::ChunkPass> placer_passes();
void register_placers(qv::Server& server);

}  // namespace ashenvael::wildgrowth
