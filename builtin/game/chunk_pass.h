// Map-chunk passes: post-processing of each newly generated chunk in the common frame that the
// games' placers and cave passes share. A pass returns at once unless the chunk's top y lies in
// its window (both ends included); inside, it makes one area search of the whole chunk for its
// listed nodes (every match, those with air above, or those with air below), then walks the
// matches in the search's order with an independent 1-in-N draw each from the server's general
// generator (seeded from the clock, not from the world seed) and runs its action on each winner.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace qv::builtin {

enum class Candidates { Every, UnderAir, OverAir };

struct ChunkPass {
  int top_min = -32768;
  int top_max = 32767;
  std::vector<std::string> nodes;
  Candidates candidates = Candidates::UnderAir;
  int chance = 1;  // 1 in chance per candidate; 1: every candidate, with no draw
  std::function<void(Server&, Vec3s candidate)> action;
};

// A uniform whole number from 1 to n came out 1.
bool one_in(Server& server, int n);
// The first name whose fresh 1-in-2 draw succeeds, the last taking what is left; with
// `last_draws` the last one draws too and nothing may come out.
std::optional<std::string> pick_by_halves(Server& server, const std::vector<std::string>& names,
                                          bool last_draws = false);
// The pass over one chunk (what its handler does).
void run_chunk_pass(Server& server, const ChunkPass& pass, Vec3s minp, Vec3s maxp);
// Registers the pass as a map-chunk handler of the current mod.
void register_chunk_pass(Server& server, ChunkPass pass);

}  // namespace qv::builtin
