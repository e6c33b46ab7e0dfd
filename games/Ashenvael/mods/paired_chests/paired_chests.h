// The Ashenvael mod `paired_chests`: two chests of one kind placed side by side while sneaking
// join into a big chest of 65 slots, plain or locked. The left half holds the contents (and the
// locked half's owner and lock); the right half only completes the shape, follows the left half
// and is rebuilt or removed by periodic checks.
//
// Facing (0..3, both halves): the right half lies at the left half + right_offset(facing).
#pragma once

#include <string>

#include "engine/server/server.h"

namespace ashenvael::paired_chests {

constexpr int kBigChestSlots = 65;
constexpr int kBigChestWidth = 13;

// Where the right half lies from the left half, for a facing 0..3.
qv::Vec3s right_offset(int facing);

// The big chest form of the plain left half, and the form the locked one at pos shows.
std::string big_chest_form();
std::string locked_big_chest_form(qv::Vec3s pos);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::paired_chests
