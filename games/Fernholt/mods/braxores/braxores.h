// The Fernholt metals mod `braxores`: ores and minerals in the stone, lumps, ingots and storage
// blocks, the alloys galvorn, tilkal and orc steel, marble, salt, pearls, geodes crystals, the
// metal tools, the moon-letter (ithildin) blocks that glow by night, and stairs of ten blocks.
//
// The start-up registers the nodes and craft items, then the ore rows, the tools, the moon-letter
// nodes, the stairs and slabs, and last every recipe of the mod.
#pragma once

#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/mapgen/defs.h"
#include "engine/server/server.h"

namespace fernholt::braxores {

void init(qv::ModContext& ctx);

// The 13 scatter rows of the ores, heights relative to the water level W.
std::vector<qv::OreDef> ore_rows(int water_level);

// The boxes of geodes crystal shape 1..5: upright crystals standing on the cell's floor.
const std::vector<qv::Box>& geodes_shape(int shape);

// A moon-letter node's form at time of day t: the lit form at night (t < 0.2 or t > 0.8), the
// dark form by day (0.2 < t < 0.8); at exactly 0.2 and 0.8 a node keeps the form it has.
enum class MoonForm { Lit, Dark, Keep };
MoonForm moon_form_at(float time_of_day);

// The four moon-letter pairs by base name ("ithildin", "ithildin_stone", ...): "<base>_1" lit,
// "<base>_0" dark.
inline constexpr const char* kMoonLetterBases[] = {"braxores:ithildin", "braxores:ithildin_stone",
                                                   "braxores:ithildin_lamp", "braxores:ithildin_stonelamp"};

// Modules, in the start-up's order.
void register_materials(qv::ModContext& ctx);
void register_ores(qv::ModContext& ctx);
void register_tools(qv::ModContext& ctx);
void register_moon_letters(qv::ModContext& ctx);
void register_stairs(qv::ModContext& ctx);
void register_recipes(qv::ModContext& ctx);

}  // namespace fernholt::braxores
