// The Ashenvael mod `plessit`: red and blue roof tiles with their stairs, corner stairs and slabs,
// brown and green floor tiles, a hedge, a chimney that the Eye of Truth turns invisible and back,
// and a garden stone. The nodes exist only with `kez_mode` (read at load); the six recipes always.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::plessit {

void init(qv::ModContext& ctx);

}  // namespace ashenvael::plessit
