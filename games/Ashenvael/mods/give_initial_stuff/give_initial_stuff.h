// The Ashenvael mod `give_initial_stuff`: with the setting `give_initial_stuff` on, a new
// player's first join adds the starter kit to "main", in order — a torch, the work table and
// the village spawner — each once its mod registers it.
#pragma once

#include <array>

#include "engine/server/server.h"

namespace ashenvael::give_initial_stuff {

inline constexpr std::array<const char*, 3> kKit = {"default:torch", "cravelle:worktable",
                                                    "quivra_mapgen:village_spawner"};

void init(qv::ModContext& ctx);

}  // namespace ashenvael::give_initial_stuff
