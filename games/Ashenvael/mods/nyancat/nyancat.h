// The Ashenvael mod `nyancat`: the rainbow cat `default:nyancat` and its rainbow
// `default:nyancat_rainbow`, and the rare cat with a trail of rainbow blocks that new map
// chunks below y -150 may hold (one in `kChunkChance`, drawn from the chunk's seed).
#pragma once

#include "engine/server/server.h"

namespace ashenvael::nyancat {

inline constexpr const char* kCat = "default:nyancat";
inline constexpr const char* kRainbow = "default:nyancat_rainbow";
inline constexpr int kDepth = -150;       // cats are placed only below this height
inline constexpr int kChunkChance = 64;   // one chunk in this many holds a cat

// Places a cat facing `facedir` at pos with `length` rainbow blocks behind it, into air and
// stone only (nothing with metadata or of another kind is overwritten).
void place_cat(qv::Server& server, qv::Vec3s pos, int facedir, int length);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::nyancat
