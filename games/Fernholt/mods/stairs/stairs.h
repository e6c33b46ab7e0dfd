// The Fernholt mod `stairs`: a stair and a slab derived from a full block, with their recipes.
// A stair turns its step away from its placer and hangs upside down under a ceiling; a slab
// fills the lower or upper half, and a like slab placed onto it merges the two into the block.
// Pieces are registered as "stairs:stair_<sub>" and "stairs:slab_<sub>" whichever mod calls,
// each with a placeholder for older worlds ("…upside_down") that is converted within a second.
#pragma once

#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/server/server.h"

namespace fernholt::stairs {

// The stair node, its placeholder and its two recipes (four stairs from six items).
void register_stair(qv::Server& server, const std::string& subname, const std::string& recipe_item,
                    const qv::Groups& groups, const std::vector<qv::Tile>& images, const std::string& description,
                    const qv::NodeSounds& sounds);
// The slab node, its placeholder and its recipe (six slabs from three items in a row).
void register_slab(qv::Server& server, const std::string& subname, const std::string& recipe_item,
                   const qv::Groups& groups, const std::vector<qv::Tile>& images, const std::string& description,
                   const qv::NodeSounds& sounds);
void register_stair_and_slab(qv::Server& server, const std::string& subname, const std::string& recipe_item,
                             const qv::Groups& groups, const std::vector<qv::Tile>& images,
                             const std::string& desc_stair, const std::string& desc_slab, const qv::NodeSounds& sounds);

// The place action of the slab made of `recipe_item` (see the mod's notes above).
std::optional<qv::ItemStack> place_slab(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle placer,
                                        const qv::PointedThing& pointed, const std::string& recipe_item);

void init(qv::ModContext& ctx);

}  // namespace fernholt::stairs
