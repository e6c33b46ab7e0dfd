// The Fernholt mod `fire`: the flame `fire:basic_flame`, which flammable nodes next to an igniter
// catch, which burns its neighbours away or goes out, and which water (group `puts_out_fire`)
// on its own level two nodes around keeps away; one looping fire sound per 6 × 6 × 6 area.
//
// An area's sound is refreshed only through on_flame_add_at and on_flame_remove_at: flames set
// by plain node changes (explosions, other mods) are heard at the area's next refresh. The
// setting `disable_fire` is read at every check. State lives in one FireState per server.
#pragma once

#include <optional>

#include "builtin/game/fire_sounds.h"
#include "engine/server/server.h"
#include "engine/world/node_table.h"

namespace fernholt::fire {

inline constexpr const char* kBasicFlame = "fire:basic_flame";
// The side of a sound area, in nodes.
constexpr int D = qv::builtin::fire_sounds::kAreaEdge;

struct FireState {
  qv::builtin::fire_sounds::AreaSounds sounds;
  // Node sets the handlers look for, built when the mods are loaded.
  qv::ContentFilter flammable, puts_out_fire, air;
  qv::ContentId basic_flame = qv::kContentIgnore;
};

using AreaCorners = qv::builtin::fire_sounds::AreaCorners;
AreaCorners get_area_p0p1(qv::Vec3s pos);
// Brings the looping sound of the area holding pos in line with the flames in it.
void update_sounds_around(qv::Server& server, qv::Vec3s pos);
// To be called after a flame appeared at / went out at pos.
void on_flame_add_at(qv::Server& server, qv::Vec3s pos);
void on_flame_remove_at(qv::Server& server, qv::Vec3s pos);
// An air position within one node of pos (the nearest-node search), or nothing.
std::optional<qv::Vec3s> find_pos_for_flame_around(qv::Server& server, qv::Vec3s pos);
// True when `disable_fire` is on, or a `puts_out_fire` node lies in the flat 5 × 5 square
// around pos on its own level.
bool flame_should_extinguish(qv::Server& server, qv::Vec3s pos);

void init(qv::ModContext& ctx);

}  // namespace fernholt::fire
