// Pieces both games' creature frameworks share; each framework keeps its own checks, constants
// and defaults and passes them in.
//
// Headings follow one rule: a creature moving with speed v along heading h goes
// (−sin h × v, cos h × v) in x and z (heading 0 is +z).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/pos.h"
#include "engine/objects/properties.h"
#include "engine/server/server.h"

namespace qv::builtin {

// The horizontal velocity of speed v along heading h (x and z; y is left to the caller).
Vec3f velocity_along_heading(float heading, float speed, float vertical = 0);
// The heading that points from `from` to `to` (0 when they coincide in x and z).
float heading_towards(Vec3f from, Vec3f to);
// A whole number of degrees from -180 to 180, drawn from the server's generator, in radians.
float random_heading(Server& server);

// The name of the node at pos, or the fallback when the position is not loaded or holds an
// unknown node.
std::string node_or_fallback(Server& server, Vec3s pos, const std::string& fallback);
// The definition of that node (the fallback's when it is not loaded or unknown); null only when
// the fallback is no node either.
const NodeDef* node_def_or_fallback(Server& server, Vec3s pos, const std::string& fallback);
// Each coordinate minus the radius above -30913 and plus the radius below 30928.
bool within_map_limits(Vec3f pos, float radius);

// The spawn-position tests both frameworks run: a player within `radius` of pos.
bool player_within(Server& server, Vec3f pos, float radius);

// A short particle burst: `amount` particles over 0.25 s from pos, velocity and acceleration
// drawn per axis within ±spread (acceleration gravity in y when given), lives of 0.1 to 1 s and
// sizes from min_size to max_size.
struct ParticleBurst {
  int amount = 1;
  std::string texture;
  float min_size = 0.5f, max_size = 1;
  float spread = 2;
  std::optional<float> gravity;  // unset: the acceleration is drawn like the velocity
};
void particle_burst(Server& server, Vec3f pos, const ParticleBurst& burst);

// The colour a creature's name tag takes at this health: green, yellow at most floor(3q),
// orange at most floor(2q), red at most floor(q), with q = hp_max / 4.
Color health_tag_colour(double health, double hp_max);

}  // namespace qv::builtin
