// The Fernholt mod `duskrock`: natural rocks and soils (basalt, chalk, gneiss, old red
// sandstone, shale, schist, slate, tuff, rhyolitic tuff, mud, silt), worked blocks made from
// them, the craft items they break into, a cooking chain from mud to gneiss, tuff bricks that
// age beside water, stairs and slabs of eighteen blocks; and in every new chunk, mud and silt on
// shallow shore beds and lenses of six rocks inside plain stone; timber-framed (reinforced)
// chalk and wood, medieval glass, chains, bars, grilles, a frame, a lamp, and connected walls.
#pragma once

#include <cstdint>
#include <string>

#include "engine/server/server.h"
#include "engine/world/voxel.h"

namespace fernholt::duskrock {

// A stair and slab of a registered node ("stairs:stair_duskrock_<S>", S the part after the
// colon), with the node's groups, images and sounds, and the aliases "duskrock:stair_<S>" and
// "duskrock:slab_<S>". False (an error logged: "Error: <name> is not registered") when the node
// is not registered; the mod then stops the start.
bool register_stairs(qv::Server& server, const std::string& node);

// A family of four timber-framed blocks made from the definition `def` (its images at least):
// "<mod>:reinforced_<t>" (t the name in lower case), its "_slope" and "_arrow" (facing, six
// faces) and "_bars", each with its making recipe of sticks and `craft_item` and a recycling
// recipe giving one `craft_item` back; "_right" and "_left" are aliases of the slope. The mod is
// the one loading. False (an error logged) for a definition without images.
bool register_reinforce(qv::ModContext& ctx, const std::string& name, const std::string& craft_item,
                        const qv::NodeDef& def);

// The tries a stratum step makes in a chunk from `minp` to `maxp` within its height band.
int stratum_attempts(qv::Vec3s minp, qv::Vec3s maxp, int band_low, int band_high);
// The shore patches and strata of one chunk, worked in `buffer` (which covers the chunk and
// may reach past it); the caller writes it back.
void shape_chunk(qv::Server& server, qv::VoxelBuffer& buffer, qv::Vec3s minp, qv::Vec3s maxp, uint32_t seed);
// The map-chunk handler: the same passes over the chunk and its margin as the chunk's buffer
// shows them, each cell read from the map only when tested, the writes going back once.
void on_generated(qv::Server& server, qv::Vec3s minp, qv::Vec3s maxp, uint32_t seed);

void init(qv::ModContext& ctx);

}  // namespace fernholt::duskrock
