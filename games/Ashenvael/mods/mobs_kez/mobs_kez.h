// The Ashenvael mod `mobs_kez`: the adventure roster (monsters, bosses and the realm's folk) with
// its eggs, projectiles, craft items, mimic chests, two timed effects and 32 spawn rules. It
// registers anything at all only while the setting `kez_mode` is true.
//
// Each kind is one row of the roster table: its definition record, its egg and its death pattern
// (a heart when a 1..N draw comes up 2, orbs, then the kind's extras), built by one helper.
#pragma once

#include <string>

#include "engine/server/server.h"

namespace ashenvael::mobs_kez {

inline constexpr const char* kSetting = "kez_mode";

// Names other mods add by name.
inline constexpr const char* kBusinessScrubPassive = "mobs_kez:business_scrub_passive";
inline constexpr const char* kDekuBaba = "mobs_kez:deku_baba";
inline constexpr const char* kMimicChest = "mobs_kez:mimic_chest";
inline constexpr const char* kMimicChest2 = "mobs_kez:mimic_chest2";
inline constexpr const char* kSoul = "mobs_kez:soul";
inline constexpr const char* kScale = "mobs_kez:scale";
inline constexpr const char* kNut = "mobs_kez:nut";
inline constexpr const char* kWeirdBeard = "mobs_kez:weird_beard";
inline constexpr const char* kWolfosTear = "mobs_kez:wolfos_tear";

// Items the roster drops and looks for, registered by the adventure gear and the world generator.
inline constexpr const char* kHeartEntity = "quivratools:heart_entity";
inline constexpr const char* kOrb = "experience:orb";
inline constexpr const char* kEye = "quivratools:eye";
inline constexpr const char* kGanonSphere = "quivra_mapgen:ganon_sphere";

// Tingle's answer to a right-click.
inline constexpr const char* kTingleGreeting = "Tingle sees you! Tingle! Hopa!";

// The two timed effects.
inline constexpr const char* kParalysed = "paralysed";
inline constexpr const char* kFastSwim = "potion_swim_lv1";

// How many spawn rules the roster registers.
inline constexpr int kSpawnRuleCount = 32;

void init(qv::ModContext& ctx);

}  // namespace ashenvael::mobs_kez
