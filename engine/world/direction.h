// Direction helpers for param2 orientations.
//
// facedir: param2 = axis × 4 + turn (0..23); the axis says where the node's top points
// (0 = +y, 1 = +z, 2 = -z, 3 = +x, 4 = -x, 5 = -y), the turn rotates the node about it; for
// axis 0 the turn is the horizontal facing (0 = +z, 1 = +x, 2 = -z, 3 = -x). Bits from 32 up
// are not part of the orientation and every rotation keeps them.
// wallmounted: 0 = attached above (+y), 1 = below (-y), 2 = +x, 3 = -x, 4 = +z, 5 = -z; the
// direction points to the node it is attached to.
#pragma once

#include <cstdint>

#include "engine/core/pos.h"

namespace qv {

// The facing direction of a facedir value (its front for axis 0).
Vec3s facedir_to_dir(uint8_t param2);
// The top direction of a facedir value.
Vec3s facedir_top(uint8_t param2);
// The horizontal facedir (0..3) nearest to a direction: |x| > |z| picks the x axis, ties pick z.
uint8_t dir_to_facedir(Vec3f dir);
Vec3s wallmounted_to_dir(uint8_t param2);
// The wallmounted value of the dominant axis of a direction (ties prefer y, then z).
uint8_t dir_to_wallmounted(Vec3f dir);

enum class Axis : uint8_t { X, Y, Z };
// Rotates a facedir orientation by quarter turns about a world axis (counter-clockwise seen
// from the positive end of the axis); bits from 32 up are kept.
uint8_t facedir_rotate(uint8_t param2, Axis axis, int quarter_turns);
// The screwdriver's two turns of a facedir value read as axis × 4 + turn: a quarter turn about
// the axis, the axis kept; the next axis with turn 0, axis 5 and any above wrapping to 0.
uint8_t facedir_turn_about_axis(uint8_t facedir);
uint8_t facedir_next_axis(uint8_t facedir);
// Rotates a wallmounted value about a world axis the same way.
uint8_t wallmounted_rotate(uint8_t param2, Axis axis, int quarter_turns);

// The six neighbour offsets: +x, -x, +y, -y, +z, -z.
inline constexpr Vec3s kSixDirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// The four horizontal neighbour offsets.
inline constexpr Vec3s kFourDirs[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

}  // namespace qv
