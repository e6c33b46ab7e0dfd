// The realm's cave passes over each new chunk (roots, stalactites, ceiling chillshrooms,
// stalagmites and crystals, icicles), each in the common pass frame of builtin/game/chunk_pass.h.
//
// Every pass takes surface nodes, the listed node with air directly above. The hanging
// formations (roots, stalactites, ceiling chillshrooms and icicles) replace the node directly
// below the surface node, usually the layer under the ground, so they show where that layer is
// open from below or from the side, or once the ground is dug; the standing ones (stalagmites,
// crystals, the standing icicle) take the air above. Windows and chances are those of the table
// in passes.cpp.
#pragma once

#include <vector>

#include "builtin/game/chunk_pass.h"
#include "engine/server/server.h"

namespace ashenvael::quivra_mapgen {

inline constexpr int kRootsFrequency = 5;
// Crystals stand below this height, stalagmites from it up.
inline constexpr int kCrystalDepth = -100;

// The passes in their order (register_cave_passes registers these).
std::vector<qv::builtin::ChunkPass> cave_passes();
void register_cave_passes(qv::Server& server);

}  // namespace ashenvael::quivra_mapgen
