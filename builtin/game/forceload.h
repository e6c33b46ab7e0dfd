// Force-loading: keeping map blocks loaded and active with no player near. Each block counts
// its requests; a block stays force-loaded until every request is freed. At most the setting
// `max_forceloaded_blocks` (16) blocks may be force-loaded at once. Persistent requests are kept
// in the world file "force_loaded.txt" and restored at start; transient ones last for the run.
#pragma once

#include <map>

#include "engine/server/server.h"

namespace qv::builtin {

struct ForceloadState {
  std::map<BlockPos, int> persistent;
  std::map<BlockPos, int> transient;
};

// False when the limit is reached (a block already force-loaded always accepts another request).
bool forceload_block(Server& server, Vec3s pos, bool transient = false);
void forceload_free_block(Server& server, Vec3s pos, bool transient = false);
size_t forceloaded_count(Server& server);

void init_forceload(ModContext& ctx);

}  // namespace qv::builtin
