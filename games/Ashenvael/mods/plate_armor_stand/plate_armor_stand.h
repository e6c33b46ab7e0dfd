// The Ashenvael mod `plate_armor_stand`: armour stands holding one piece of each element in
// the node lists "armor_head", "armor_torso", "armor_legs" and "armor_feet", shown on a display
// entity turned the way the stand faces. The locked stand lets only its owner (or a holder of
// `protection_bypass`) put and take. A stand that holds a piece is never dug; an explosion
// leaves it with its contents and refreshes its display a second later.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::plate_armor_stand {

inline constexpr const char* kStand = "plate_armor_stand:armor_stand";
inline constexpr const char* kLockedStand = "plate_armor_stand:locked_armor_stand";
inline constexpr const char* kDisplay = "plate_armor_stand:armor_entity";

// The display entity of the stand at pos (a second one found there is removed); null if none.
qv::ObjectHandle get_stand_object(qv::Server& server, qv::Vec3s pos);
// Brings the display entity in line with the node: made, removed, textured and turned.
void update_entity(qv::Server& server, qv::Vec3s pos);
// The display's turn for a stand's facing: 0 → 0, 1 → 3π/2, 2 → π, 3 → π/2.
float display_yaw(uint8_t param2);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::plate_armor_stand
