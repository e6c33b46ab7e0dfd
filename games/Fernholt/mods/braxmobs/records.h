// What the creature records of `braxmobs` share: the layered character model, its frames and
// texture sets, and spawn-rule rows.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "games/Fernholt/mods/mobs/mobs.h"

namespace fernholt::braxmobs {

inline constexpr const char* kCharacterModel = "braxarmor_character.b3d";
inline constexpr const char* kEmptyLayer = "braxarmor_trans.png";
inline constexpr const char* kNarya = "braxother:narya";

// One texture set of the character model: skin, armour, wielded item, clothing.
inline std::vector<std::string> character_set(std::string skin, std::string armour = kEmptyLayer,
                                              std::string wielded = kEmptyLayer, std::string clothing = kEmptyLayer) {
  return {std::move(skin), std::move(armour), std::move(wielded), std::move(clothing)};
}

// Frames of the character model: stand 0-79, walk and run 168-187, punch 189-198.
inline mobs::MobAnimation character_animation(float run_speed = 15) {
  return {.speed_normal = 15,
          .ranges = {{"stand", {0, 79, std::nullopt}},
                     {"walk", {168, 187, std::nullopt}},
                     {"run", {168, 187, run_speed}},
                     {"punch", {189, 198, std::nullopt}}}};
}

// One spawn rule of the short form: ground, light bounds, 1 in `chance`, crowding and height.
struct SpawnRow {
  const char* ground;
  int max_light = 20, min_light = -1;
  int chance = 6000;
  int active_limit = 3;
  int max_height = 31000;
};

// How a creature takes part in the guards' ways.
struct GuardRole {
  bool guard_step = false;          // its custom step is the guard step
  bool guard_die = false;           // its death callback reports kills (and clears hunger records)
  const char* title = nullptr;      // set: a right-click calls the guard dispatcher with this title
  const char* people = nullptr;     // the people key of its names and sayings
  std::optional<int> price;         // hire price; unset: the dispatcher's default
  bool owner_punch = false;         // its owner's punch calls the dispatcher instead of hurting
  const char* item = nullptr;       // set: a guard item of this description
  std::string item_image;
  const char* hire_item = nullptr;  // the guard item a hire yields; unset: the creature's own
};

// A creature of the mod: its definition (the look included), its spawn rules and its guard role.
struct CreatureRecord {
  std::string name;
  mobs::MobDefinition def;
  std::vector<SpawnRow> spawns;
  GuardRole guard;
};

// Registers the creature, then its spawn rules, then its guard item.
void register_creature(qv::ModContext& ctx, const CreatureRecord& record);

// The look of the character-model kin: mesh, empty layers, footsteps and the usual frames.
void character_look(mobs::MobDefinition& def, float run_speed = 15);

inline void register_spawns(qv::ModContext& ctx, const std::string& name, std::span<const SpawnRow> rows) {
  for (const SpawnRow& r : rows)
    mobs::register_spawn(ctx, name, {r.ground}, r.max_light, r.min_light, r.chance, r.active_limit, r.max_height);
}

}  // namespace fernholt::braxmobs
