// What the stairs of both games share: the pieces' boxes, a stair's facing from its placer and
// the upside-down turn, and the placeholder nodes of older worlds ("…upside_down" nodes in the
// group `slabs_replace`) with the handler that turns them into the current pieces.
#pragma once

#include <optional>
#include <string>

#include "engine/content/defs.h"
#include "engine/inventory/stack.h"
#include "engine/server/block_handlers.h"
#include "engine/server/server.h"

namespace qv::builtin::stairs {

// The lower half of a node, and a stair's upper half at its back (+z).
inline constexpr Box kLowerHalf{-0.5f, -0.5f, -0.5f, 0.5f, 0.0f, 0.5f};
inline constexpr Box kStairStep{-0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f};

// Facing 0..3 turned upside down: 0→20, 1→23, 2→22, 3→21.
uint8_t upside_down(uint8_t facing);
// A stair's facing: from the placer toward the target cell (0 without a placer), upside down
// when the target lies below the pointed node.
uint8_t stair_param2(Vec3s under, Vec3s above, std::optional<Vec3f> placer_pos);
// The place action of stairs: the ordinary item placing with stair_param2.
std::optional<ItemStack> place_stair(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed);

// A placeholder carries the name of the piece it becomes.
struct ReplaceName {
  std::string name;
};
// Registers the placeholder `name` (in any namespace) that becomes `becomes`.
void register_upside_down(Server& server, const std::string& name, const std::string& becomes);
// The conversion handler over `group:slabs_replace`: the piece turned upside down, param1 kept.
PeriodicHandlerDef slabs_replace_handler(float interval);

}  // namespace qv::builtin::stairs
