// The Ashenvael dye module: fifteen dyes, each in the group `dye` and in its colour's group, made
// from flowers of that colour, from coal (black) or by mixing two dyes. Wool takes its colour
// from the colour groups.
#pragma once

#include <string>

#include "engine/server/server.h"

namespace ashenvael::dye {

struct DyeColour {
  const char* name;         // "dye:" + name
  const char* description;  // "<word> Dye"
  const char* group;        // the colour group, beside `dye`
};

// The fifteen colours in registration order.
extern const DyeColour kDyeColours[15];

void init(qv::ModContext& ctx);

}  // namespace ashenvael::dye
