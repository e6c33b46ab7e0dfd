// The plant mod's five map-chunk placers, registered in their order.
#pragma once

#include <vector>

#include "builtin/game/chunk_pass.h"
#include "engine/server/server.h"

namespace ashenvael::wildgrowth {

// Longest vine the vine placer extends to, counted from its upper end.
inline constexpr int kVineLengthCap = 6;

// The placers in their order (register_placers registers these).
std::vector<qv::builtin::ChunkPass> placer_passes();
void register_placers(qv::Server& server);

}  // namespace ashenvael::wildgrowth
