// Constants of the server layer that game code shares: world and block sizes, light and
// wear limits, and the defaults the layer's modules use.
#pragma once

#include "engine/content/dig.h"
#include "engine/core/pos.h"
#include "engine/world/node.h"

namespace qv::builtin {

constexpr int kMapBlockSize = kBlockSize;
constexpr int kMaxMapGenerationLimit = kWorldMax;
constexpr int kLightMaxLevel = kLightMax;
constexpr int kToolWearMax = kMaxWear;
constexpr float kDefaultItemEntityTtl = 900.0f;  // seconds before a dropped item despawns
constexpr int kDefaultMaxForceloaded = 16;        // force-loaded blocks a world may hold
constexpr float kDefaultGravity = 9.81f;

}  // namespace qv::builtin
