// The Fernholt dye module: fifteen dyes, each in the group `dye` and in its colour's group, made
// from flowers of that colour (tulip orange, rose red, the dandelions yellow and white,
// geranium blue, viola violet), from coal (black) or by mixing two dyes.
#pragma once

#include "engine/server/server.h"

namespace fernholt::dye {

void init(qv::ModContext& ctx);

}  // namespace fernholt::dye
