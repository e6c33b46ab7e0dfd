// The Ashenvael mod `lightning`: a strike at a position, or, with none given, on the ground near
// a random connected player. A strike sounds "thunder" (heard 128 nodes), deals 10 `fleshy` to
// every entity within 3 nodes (players are never hurt) and sets `fire:basic_flame` into the
// struck cell or the one above when it is air and unprotected. Strikes are recorded.
#pragma once

#include <optional>
#include <vector>

#include "engine/server/server.h"

namespace ashenvael::lightning {

inline constexpr float kDamageRadius = 3;
inline constexpr int kDamage = 10;
inline constexpr int kSearchRadius = 16;  // how far from a random player a strike may land

struct State {
  std::vector<qv::Vec3f> strikes;  // every strike, in order
};

// The strike's position, or nullopt when none was given and no player is connected.
std::optional<qv::Vec3f> strike(qv::Server& server, std::optional<qv::Vec3f> pos = std::nullopt);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::lightning
