// The Fernholt mod `flowers`: six flowers (tulip, rose, yellow and white dandelion, geranium,
// viola) and the scatter that strews them on grass in every new chunk that spans sea level.
// The scatter finds grass only where the region painter has put it, so it runs after it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/server/server.h"

namespace fernholt::flowers {

// The flowers by the number the scatter draws (1 to 6).
inline constexpr std::array<const char*, 6> kScatterFlowers = {
    "flowers:tulip", "flowers:rose", "flowers:dandelion_yellow", "flowers:dandelion_white", "flowers:geranium",
    "flowers:viola"};

// The number of tries a division whose noise at its low corner is `noise` gets: none below 0,
// else floor(noise³ × 9) + 1.
int scatter_attempts(float noise);
// The map-chunk handler: flowers on "default:dirt_with_grass" with a buildable-to node above,
// levels 0 to 31, in chunks whose heights reach from 0 or less to 2 or more. The divisions are
// 17 columns wide, both ends included, so the last one reaches one column past the chunk.
void scatter_flowers(qv::Server& server, qv::Vec3s minp, qv::Vec3s maxp, uint32_t blockseed);

void init(qv::ModContext& ctx);

}  // namespace fernholt::flowers
