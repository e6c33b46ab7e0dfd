// The Ashenvael mod `mobs_animal`: bees, bunnies, cuccos, cows, penguins, rats, sheep in fifteen
// colours and warthogs (plus the evil cucco only spawner nodes make), their spawn rules, eggs and
// old names, and the foods, blocks and throwable egg made from them (all in the `mobs:` items).
#pragma once

#include <string>
#include <vector>

#include "engine/server/server.h"

namespace ashenvael::mobs_animal {

inline constexpr const char* kLoadedLine = "[MOD] Mobs Ondrel 'Animals' loaded";
inline constexpr const char* kEgg = "mobs:egg";
inline constexpr const char* kEggEntity = "mobs_animal:egg_entity";
inline constexpr const char* kBucketMilk = "mobs:bucket_milk";
inline constexpr const char* kEmptyBucket = "bucket:bucket_empty";
inline constexpr const char* kLavaOrb = "mobs:lava_orb";

// One sheep colour: key (entity "mobs_animal:sheep_" + key, wool "wool:" + key), label, wool tint.
struct SheepColour {
  const char* key;
  const char* label;
  const char* tint;
};
const std::vector<SheepColour>& sheep_colours();
// The woolly texture of a sheep colour.
std::string sheep_texture(const SheepColour& c);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::mobs_animal
