// The registration steps of the mod's modules (internal to the mod).
#pragma once

#include "engine/server/server.h"

namespace fernholt::duskrock {

void register_nodes(qv::ModContext& ctx);
void register_ores(qv::ModContext& ctx);
// False when a listed node is not registered (logged).
bool register_stair_list(qv::ModContext& ctx);
void register_items_and_recipes(qv::ModContext& ctx);
// The reinforced chalk and wood, glass and furniture, walls; false when a family cannot be made.
bool register_building(qv::ModContext& ctx);

}  // namespace fernholt::duskrock
