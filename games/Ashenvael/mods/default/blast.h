// The node hook `on_blast` of the first game: a node whose definition carries a BlastHook (in
// its `ext`) is left in place by an explosion's blast pass; afterwards the hook is called with
// the node's position and the blast's intensity (radius² / max(1, distance)²), or with no
// intensity from creature explosions. It may remove or change the node and answers the items
// that join the blast's drops (none: the node and what it holds stay, it is blast-proof).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/content/defs.h"
#include "engine/inventory/stack.h"

namespace ashenvael::default_ {

struct BlastHook {
  std::function<std::vector<qv::ItemStack>(qv::Server&, qv::Vec3s pos, std::optional<float> intensity)> on_blast;
};

// The hook of the node at pos; null when it has none.
inline const BlastHook* blast_hook_of(const qv::NodeDef* def) { return def ? def->ext.get<BlastHook>() : nullptr; }

}  // namespace ashenvael::default_
