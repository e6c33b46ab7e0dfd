// The realm's cave passes over each new chunk (roots, stalactites, ceiling chillshrooms,
// stalagmites and crystals, icicles), each in the common pass frame of builtin/game/chunk_pass.h.
//
// Hanging formations (roots, stalactites, ceiling mushrooms and icicles) take ceiling candidates,
// the listed node with air directly below, and fill that air; standing ones take the air above a
// surface node. Windows and chances are those of the passes' table in passes.cpp.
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
