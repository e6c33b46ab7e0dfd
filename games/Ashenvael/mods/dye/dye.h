// The Ashenvael dye module: fifteen dyes, each in the group `dye` and in its colour's group, made
// from flowers of that colour, from coal (black) or by mixing two dyes. Wool takes its colour
// from the colour groups.
#pragma once

#include "builtin/game/dye.h"
#include "engine/server/server.h"

namespace ashenvael::dye {

using DyeColour = qv::builtin::dye::DyeColour;
// The fifteen colours in registration order.
inline constexpr const auto& kDyeColours = qv::builtin::dye::kDyeColours;

void init(qv::ModContext& ctx);

}  // namespace ashenvael::dye
