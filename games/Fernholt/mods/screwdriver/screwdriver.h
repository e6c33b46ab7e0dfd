// The Fernholt mod `screwdriver`: one tool that turns the facedir node it points at. Using it
// turns the node a quarter about its axis; placing with it tips the node onto the next axis.
// There is no per-node veto: doors and trapdoors turn too (a door only in the pointed half).
// Every turn adds 300 wear, in creative mode too; a new tool makes 219 turns.
#pragma once

#include <optional>

#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace fernholt::screwdriver {

enum class TurnMode { Face = 1, Axis = 3 };

inline constexpr int kWearPerTurn = 300;

// Turns the pointed node and wears the stack; nothing when the turn is refused (no wear then).
std::optional<qv::ItemStack> turn(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle user,
                                  const qv::PointedThing& pointed, TurnMode mode);

void init(qv::ModContext& ctx);

}  // namespace fernholt::screwdriver
