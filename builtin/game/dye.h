// The dyes both games share: fifteen dyes, each in the group `dye` and in its colour's group,
// made from flowers of that colour (group `flower` with `color_<name>`, where the game has such a
// flower), from coal (black) or by
// mixing two dyes. Wool takes its colour from the colour groups.
#pragma once

#include "engine/server/server.h"

namespace qv::builtin::dye {

struct DyeColour {
  const char* name;         // "dye:" + name
  const char* description;  // "<word> Dye"
  const char* group;        // the colour group, beside `dye`
};

// The fifteen colours in registration order.
extern const DyeColour kDyeColours[15];

// The dyes, their aliases of older names and their recipes, into the calling mod's `dye:` names.
void register_dyes(ModContext& ctx);

}  // namespace qv::builtin::dye
