// The node hook `on_blast` of the first game: a node whose definition carries a BlastHook (in
// its `ext`) is left in place by an explosion's blast pass; afterwards the hook is called with
// the node's position and the blast's intensity (radius² / max(1, distance)²), or with no
// intensity from creature explosions. It may remove or change the node and answers the items
// that join the blast's drops (none: the node and what it holds stay, it is blast-proof).
//
// The entity hook `on_blast` (EntityBlastHook, in an entity definition's `ext`) is called for
// each entity in a blast's damage radius with the damage the blast would deal; it answers
// whether the blast still deals it, whether it still throws the entity back, and items that
// join the drops. An entity without the hook is both hurt and thrown.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/content/defs.h"
#include "engine/core/handle.h"
#include "engine/inventory/stack.h"
#include "engine/objects/entity_def.h"

namespace ashenvael::default_ {

struct BlastHook {
  std::function<std::vector<qv::ItemStack>(qv::Server&, qv::Vec3s pos, std::optional<float> intensity)> on_blast;
};

// A hook that does nothing: the node and what it holds withstand explosions.
inline BlastHook blast_proof() {
  return {.on_blast = [](qv::Server&, qv::Vec3s, std::optional<float>) { return std::vector<qv::ItemStack>{}; }};
}

// The hook of the node at pos; null when it has none.
inline const BlastHook* blast_hook_of(const qv::NodeDef* def) { return def ? def->ext.get<BlastHook>() : nullptr; }

// What an entity's hook answers; what it leaves unsaid counts as no damage, no throw, no drops.
struct EntityBlastResult {
  bool damage = false;
  bool knockback = false;
  std::vector<qv::ItemStack> drops;
};

struct EntityBlastHook {
  std::function<EntityBlastResult(qv::Server&, qv::ObjectHandle self, float damage)> on_blast;
};

// The hook of an entity kind; null when it has none.
inline const EntityBlastHook* entity_blast_hook_of(const qv::EntityDef* def) {
  return def ? def->ext.get<EntityBlastHook>() : nullptr;
}

}  // namespace ashenvael::default_
