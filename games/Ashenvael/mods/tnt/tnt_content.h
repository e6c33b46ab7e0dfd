// What the tnt mod's own files share: the parts of its content that init registers.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::tnt {

// The rail-like connection group the gunpowder trail joins by.
inline constexpr const char* kGunpowderConnectGroup = "gunpowder";

// The centre marker and the two gunpowder nodes.
void register_nodes(qv::Server& server);
// The thrown bomb `tnt:tnt_object`.
void register_bomb(qv::Server& server);
// The sparks of a lit bomb: over `time` seconds, from 0.4 to 0.5 above pos.
void emit_sparks(qv::Server& server, qv::Vec3f pos, int amount, float time);

}  // namespace ashenvael::tnt
